#include "platform/dshow/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/com/com_object.h"

namespace {

class MemoryStream final : public ComObject<IStream> {
public:
    explicit MemoryStream(ULONGLONG limit) : m_limit(limit) {}

    HRESULT Read(void* bytes, ULONG count, ULONG* read) override {
        if (bytes == nullptr && count != 0) {
            return E_POINTER;
        }
        const ULONGLONG left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const ULONG taken = static_cast<ULONG>(std::min<ULONGLONG>(left, count));
        if (taken != 0) {
            std::memcpy(bytes, m_bytes.data() + m_position, taken);
        }
        m_position += taken;
        if (read != nullptr) {
            *read = taken;
        }
        return taken == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* bytes, ULONG count, ULONG* written) override {
        if (bytes == nullptr && count != 0) {
            return E_POINTER;
        }
        if (count > m_limit || m_position > m_limit - count) {
            return STG_E_MEDIUMFULL;
        }
        const ULONGLONG end = m_position + count;
        try {
            if (end > m_bytes.size()) {
                m_bytes.resize(static_cast<std::size_t>(end));
            }
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (count != 0) {
            std::memcpy(m_bytes.data() + m_position, bytes, count);
        }
        m_position = end;
        if (written != nullptr) {
            *written = count;
        }
        return S_OK;
    }

    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override {
        LONGLONG base = 0;
        if (origin == STREAM_SEEK_CUR) {
            base = static_cast<LONGLONG>(m_position);
        } else if (origin == STREAM_SEEK_END) {
            base = static_cast<LONGLONG>(m_bytes.size());
        } else if (origin != STREAM_SEEK_SET) {
            return STG_E_INVALIDFUNCTION;
        }
        if (move < 0 && base < -move) {
            return STG_E_SEEKERROR;
        }
        m_position = static_cast<ULONGLONG>(base + move);
        if (position != nullptr) {
            *position = m_position;
        }
        return S_OK;
    }

    HRESULT SetSize(ULONGLONG size) override {
        if (size > m_limit) {
            return STG_E_MEDIUMFULL;
        }
        try {
            m_bytes.resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    HRESULT Commit(DWORD) override { return S_OK; }

    HRESULT GetSize(ULONGLONG* size) override {
        if (size == nullptr) {
            return E_POINTER;
        }
        *size = m_bytes.size();
        return S_OK;
    }

private:
    const ULONGLONG m_limit;
    std::vector<BYTE> m_bytes;
    ULONGLONG m_position = 0;
};

}  // namespace

ComPtr<IStream> CreateMemoryStream(ULONGLONG limit) {
    return ComPtr<IStream>(new MemoryStream(limit));
}
