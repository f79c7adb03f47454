#include "common/pipes/pipe_message.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>

// Header texts are copied to and from the wire as they are in memory.
static_assert(std::endian::native == std::endian::little, "frames are UTF-16LE");

CJXPipesMsg::CJXPipesMsg() = default;

bool CJXPipesMsg::Resize(UINT64 size) {
    if (size == m_size) {
        return true;
    }
    m_body.reset();
    m_size = 0;
    if (size == 0) {
        return true;
    }
    m_body.reset(new (std::nothrow) BYTE[size]);
    if (!m_body) {
        return false;
    }
    m_size = size;
    return true;
}

HRESULT CJXPipesMsg::SetHeader(const WCHAR* text, UINT payloadBytes, BYTE** payload) {
    if (text == nullptr || payload == nullptr) {
        return E_POINTER;
    }
    const UINT64 textBytes = 2 * static_cast<UINT64>(std::char_traits<WCHAR>::length(text));
    const UINT64 size = 4 + textBytes + 2 + payloadBytes;
    if (size > kMaxPipeFrameBody) {
        return E_INVALIDARG;
    }
    if (!Resize(size)) {
        return E_OUTOFMEMORY;
    }
    BYTE* body = m_body.get();
    StoreLittleEndian32(body, PIPE_TAG_MSG);
    std::memcpy(body + 4, text, textBytes);
    body[4 + textBytes] = 0;
    body[4 + textBytes + 1] = 0;
    *payload = body + 4 + textBytes + 2;
    return S_OK;
}

HRESULT CJXPipesMsg::SetBody(const BYTE* bytes, UINT64 size) {
    if (size > kMaxPipeFrameBody) {
        return E_INVALIDARG;
    }
    if (bytes == nullptr && size != 0) {
        return E_POINTER;
    }
    if (!Resize(size)) {
        return E_OUTOFMEMORY;
    }
    if (size != 0) {
        std::memcpy(m_body.get(), bytes, size);
    }
    return S_OK;
}
