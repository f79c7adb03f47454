#include "engines/companions/capture_buffer.h"

#include "engines/companions/companions_module.h"

namespace haldor::companions {

CaptureBuffer::CaptureBuffer(std::vector<BYTE> bytes, WORD blockAlign)
    : m_bytes(std::move(bytes)), m_blockAlign(blockAlign), m_live(LiveObjects(), this, "buffer") {}

HRESULT CaptureBuffer::GetByteLength(UINT* bytes) {
    if (bytes == nullptr) {
        return E_POINTER;
    }
    *bytes = static_cast<UINT>(m_bytes.size());
    return S_OK;
}

HRESULT CaptureBuffer::GetFrameCount(UINT* frames) {
    if (frames == nullptr) {
        return E_POINTER;
    }
    *frames = m_blockAlign == 0 ? 0 : static_cast<UINT>(m_bytes.size() / m_blockAlign);
    return S_OK;
}

HRESULT CaptureBuffer::GetData(const BYTE** data) {
    if (data == nullptr) {
        return E_POINTER;
    }
    *data = m_bytes.empty() ? nullptr : m_bytes.data();
    return S_OK;
}

}  // namespace haldor::companions
