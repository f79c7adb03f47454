#include "items/overlay_callback.h"

#include "app/main_dialog.h"
#include "app/serve_html_resource.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"

void CVideoItemCefOverlayCB::Detach() {
    CAutoLock lock(m_lock.get());
    m_item = nullptr;
}

ComPtr<CVideoItem> CVideoItemCefOverlayCB::TakeItem() {
    CAutoLock lock(m_lock.get());
    return ComPtr<CVideoItem>(m_item);
}

HRESULT CVideoItemCefOverlayCB::OnLoadEnd(BSTR, LONG) {
    if (const ComPtr<CVideoItem> item = TakeItem()) {
        item->ClearCachedText();
    }
    return S_OK;
}

HRESULT CVideoItemCefOverlayCB::OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) {
    if (url == nullptr || mimeType == nullptr || content == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CVideoItem> item = TakeItem();
    CHaldorDlg* const owner = item ? item->GetOwner() : nullptr;
    if (owner == nullptr) {
        return E_FAIL;
    }
    CString type;
    CString body;
    const HRESULT hr = ServeHtmlResourceText(*owner, BstrText(url), kOverlayPageLevel, type, body);
    if (FAILED(hr)) {
        return hr;
    }
    return HandOutBrowserResource(type, body, mimeType, content);
}
