#include "sources/persist_stream_text.h"

#include <vector>

#include "common/util/base64.h"

HRESULT SavePersistStreamToString(IPersistStream* object, CString& text) {
    if (object == nullptr) {
        return E_POINTER;
    }
    // The stream stops at the limit itself: a state that reaches it is refused below, a larger
    // one fails while it is saved, and neither takes memory without bound.
    const ComPtr<IStream> stream = CreateMemoryStream(kMaxPersistedStateBytes);
    HRESULT hr = object->Save(stream.Get(), TRUE);
    if (SUCCEEDED(hr)) {
        hr = stream->Commit(0);
    }
    ULONGLONG size = 0;
    if (SUCCEEDED(hr)) {
        hr = stream->GetSize(&size);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (size >= kMaxPersistedStateBytes) {
        return E_OUTOFMEMORY;
    }
    if (size == 0) {
        text.Empty();
        return S_OK;
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(size));
    ULONG read = 0;
    if (hr = stream->Seek(0, STREAM_SEEK_SET, nullptr); FAILED(hr)) {
        return hr;
    }
    if (hr = stream->Read(bytes.data(), static_cast<ULONG>(size), &read); FAILED(hr)) {
        return hr;
    }
    CStringA encoded;
    if (hr = Base64DecodeTable::Base64EncodeToString(bytes.data(), read, encoded); FAILED(hr)) {
        return hr;
    }
    text = CString(encoded.GetString());
    return S_OK;
}
