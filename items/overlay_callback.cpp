#include "items/overlay_callback.h"

#include "app/main_dialog.h"
#include "app/serve_html_resource.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"

namespace {

HRESULT HandOutOverlayText(const CString& text, BSTR* out) {
    BSTR copy = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    if (copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    *out = copy;
    return S_OK;
}

}  // namespace

void CVideoItemCefOverlayCB::Detach() {
    CAutoLock lock(m_lock.get());
    m_item = nullptr;
}

ComPtr<CVideoItem> CVideoItemCefOverlayCB::TakeItem() {
    CAutoLock lock(m_lock.get());
    return ComPtr<CVideoItem>(m_item);
}

HRESULT CVideoItemCefOverlayCB::GetFunctionNames(BSTR*) {
    return S_FALSE;
}

HRESULT CVideoItemCefOverlayCB::OnPageCall(BSTR, VARIANT*, LONG, BSTR, UINT64, BSTR, VARIANT*) {
    return S_FALSE;
}

HRESULT CVideoItemCefOverlayCB::OnNewWindow(BSTR, ICefBrowser*, BSTR, LONG, BSTR) {
    return S_FALSE;
}

HRESULT CVideoItemCefOverlayCB::OnLoadStart(BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefOverlayCB::OnLoadEnd(BSTR, LONG) {
    if (const ComPtr<CVideoItem> item = TakeItem()) {
        item->ClearCachedText();
    }
    return S_OK;
}

HRESULT CVideoItemCefOverlayCB::OnLoadError(BSTR, LONG, BSTR, BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefOverlayCB::OnTitleChange(BSTR) {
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
    HRESULT hr = ServeHtmlResourceText(*owner, BstrText(url), kOverlayPageLevel, type, body);
    if (FAILED(hr)) {
        return hr;
    }
    BSTR typeOut = nullptr;
    hr = HandOutOverlayText(type, &typeOut);
    if (SUCCEEDED(hr)) {
        hr = HandOutOverlayText(body, content);
    }
    if (FAILED(hr)) {
        SysFreeString(typeOut);
        return hr;
    }
    *mimeType = typeOut;
    return S_OK;
}

HRESULT CVideoItemCefOverlayCB::OnBeforeNavigation(BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefOverlayCB::OnDownloadBegin(ICefDownloadItem*, BSTR*, LONG*) {
    return S_FALSE;
}

HRESULT CVideoItemCefOverlayCB::OnDownloadUpdate(ICefDownloadItem*, LONG, LONG*) {
    return S_FALSE;
}

HRESULT CVideoItemCefOverlayCB::OnSetCursor(LONG, HCURSOR) {
    return S_FALSE;
}
