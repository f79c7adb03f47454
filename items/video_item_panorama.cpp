#include "items/video_item.h"
#include "special/panorama_navigate.h"

HRESULT CVideoItem::UpdatePanorama() {
    if (pan == 0) {
        // A navigator someone still holds must not reach an item that may be gone.
        if (panoramaNavigator) {
            panoramaNavigator->m_item = nullptr;
            panoramaNavigator.Reset();
        }
        return S_OK;
    }
    if (panoramaNavigator) {
        return S_OK;
    }
    const HRESULT hr = CreatePanoramaNavigate(panoramaNavigator.GetAddressOf());
    if (SUCCEEDED(hr)) {
        panoramaNavigator->m_item = this;
    }
    return hr;
}

ICefBrowser* CVideoItem::GetInputReceiver() const {
    return panoramaNavigator.Get();
}
