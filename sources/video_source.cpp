#include "sources/video_source.h"

#include <new>

CVideoSource::CVideoSource(HRESULT* status) {
    const HRESULT hr = CreateVideoPlaceConfig(nestedScene);
    if (FAILED(hr) && status != nullptr) {
        *status = hr;
    }
}

HRESULT CreateVideoSource(ComPtr<CVideoSource>& source) {
    source.Reset();
    HRESULT status = S_OK;
    CVideoSource* created = new (std::nothrow) CVideoSource(&status);
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    source = created;
    return status;
}
