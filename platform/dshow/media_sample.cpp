#include "platform/dshow/media_sample.h"

CMediaSample::CMediaSample(BYTE* buffer, LONG size)
    : m_buffer(buffer), m_size(size < 0 ? 0 : size), m_length(m_size) {}

CMediaSample::~CMediaSample() {
    DeleteMediaType(m_type);
}

HRESULT CMediaSample::GetPointer(BYTE** buffer) {
    if (buffer == nullptr) {
        return E_POINTER;
    }
    *buffer = m_buffer;
    return S_OK;
}

LONG CMediaSample::GetSize() {
    return m_size;
}

LONG CMediaSample::GetActualDataLength() {
    return m_length;
}

HRESULT CMediaSample::SetActualDataLength(LONG length) {
    if (length < 0 || length > m_size) {
        return E_INVALIDARG;
    }
    m_length = length;
    return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    *type = nullptr;
    if (m_type == nullptr) {
        return S_FALSE;
    }
    *type = CreateMediaType(m_type);
    return *type != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* type) {
    AM_MEDIA_TYPE* copy = nullptr;
    if (type != nullptr && (copy = CreateMediaType(type)) == nullptr) {
        return E_OUTOFMEMORY;
    }
    DeleteMediaType(m_type);
    m_type = copy;
    return S_OK;
}
