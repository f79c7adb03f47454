#include "special/swf_header_reader.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "platform/files/file_read.h"

namespace {

constexpr std::size_t kSwfFixedHeaderBytes = 8;

// Inflates the compressed body after the fixed header into the bytes that follow it, up to the
// frame rectangle's longest extent; false for a damaged stream that yields nothing.
bool InflateSwfHead(const std::vector<BYTE>& file, std::vector<BYTE>* head) {
    head->assign(file.begin(), file.begin() + kSwfFixedHeaderBytes);
    head->resize(kSwfHeadBytes);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(file.data() + kSwfFixedHeaderBytes);
    stream.avail_in = static_cast<uInt>(file.size() - kSwfFixedHeaderBytes);
    stream.next_out = head->data() + kSwfFixedHeaderBytes;
    stream.avail_out = static_cast<uInt>(kSwfHeadBytes - kSwfFixedHeaderBytes);
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    const std::size_t produced = kSwfHeadBytes - kSwfFixedHeaderBytes - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
        return false;
    }
    head->resize(kSwfFixedHeaderBytes + produced);
    return true;
}

}  // namespace

HRESULT SwfHeaderReader::StepToNextByte() {
    ++m_position;
    m_bitsLeft = 8;
    return m_position < m_data.size() ? S_OK : E_FAIL;
}

HRESULT SwfHeaderReader::ReadBits(UINT* value, UINT count) {
    *value = 0;
    while (count > 0) {
        if (m_position >= m_data.size()) {
            return E_FAIL;
        }
        const UINT taken = std::min(count, m_bitsLeft);
        const UINT shift = m_bitsLeft - taken;
        const UINT bits = (m_data[m_position] >> shift) & ((1U << taken) - 1);
        *value = (*value << taken) | bits;
        count -= taken;
        m_bitsLeft -= taken;
        if (m_bitsLeft == 0 || count > 0) {
            if (const HRESULT hr = StepToNextByte(); FAILED(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}

HRESULT SwfHeaderReader::ReadRect(RECT* rect, bool align) {
    if (m_position >= m_data.size()) {
        return E_FAIL;
    }
    UINT bitCount = 0;
    if (const HRESULT hr = ReadBits(&bitCount, 5); FAILED(hr)) {
        return hr;
    }
    UINT values[4]{};
    for (UINT& value : values) {
        if (const HRESULT hr = ReadBits(&value, bitCount); FAILED(hr)) {
            return hr;
        }
    }
    if (align && m_bitsLeft != 8) {
        if (const HRESULT hr = StepToNextByte(); FAILED(hr)) {
            return hr;
        }
    }
    const auto signExtended = [bitCount](UINT value) -> LONG {
        if (bitCount == 0) {
            return 0;
        }
        const UINT sign = 1U << (bitCount - 1);
        return static_cast<LONG>(static_cast<INT>((value ^ sign) - sign));
    };
    rect->left = signExtended(values[0]);
    rect->right = signExtended(values[1]);
    rect->top = signExtended(values[2]);
    rect->bottom = signExtended(values[3]);
    return S_OK;
}

HRESULT ReadSwfFrameSize(const CString& path, RECT* frame) {
    std::vector<BYTE> file;
    if (FAILED(haldor::files::ReadFileHead(std::u16string_view(path.GetString(), path.GetLength()),
                                           kSwfCompressedHeadBytes, &file)) ||
        file.size() < kSwfFixedHeaderBytes) {
        return E_FAIL;
    }
    const std::string_view signature(reinterpret_cast<const char*>(file.data()), 3);
    std::vector<BYTE> head;
    // The length the movie claims once inflated: a header that cannot hold even itself is no
    // movie. Only the rectangle is ever inflated, so a large claim costs nothing.
    const INT length = static_cast<INT>(file[4] | (file[5] << 8) | (file[6] << 16) |
                                        (static_cast<UINT>(file[7]) << 24));
    if (length < static_cast<INT>(kSwfFixedHeaderBytes)) {
        return E_FAIL;
    }
    if (signature == "FWS") {
        head.assign(file.begin(), file.begin() + std::min(file.size(), kSwfHeadBytes));
    } else if (signature != "CWS" || !InflateSwfHead(file, &head)) {
        return E_FAIL;
    }
    SwfHeaderReader reader(std::move(head));
    return reader.ReadRect(frame, true);
}
