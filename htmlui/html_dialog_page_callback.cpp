#include "htmlui/html_dialog_page_callback.h"

#include "common/util/debug_log.h"
#include "platform/kernel/events.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

void CControlHtmlDlgPageCB::Detach() {
    CAutoLock hold(&m_lock);
    m_pageLoaded = nullptr;
}

void CControlHtmlDlgPageCB::SignalPageLoaded() {
    CAutoLock hold(&m_lock);
    if (m_pageLoaded != nullptr) {
        SetEvent(m_pageLoaded);
    }
}

HRESULT CControlHtmlDlgPageCB::GetFunctionNames(BSTR* names) {
    if (names == nullptr) {
        return E_POINTER;
    }
    *names = SysAllocString(u"");
    return *names != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CControlHtmlDlgPageCB::OnPageCall(BSTR, VARIANT*, LONG, BSTR, UINT64, VARIANT*) {
    return S_FALSE;
}

HRESULT CControlHtmlDlgPageCB::OnNewWindow(BSTR, ICefBrowser*, BSTR, LONG, BSTR) {
    return S_FALSE;
}

HRESULT CControlHtmlDlgPageCB::OnLoadStart(BSTR) {
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnLoadEnd(BSTR, LONG) {
    SignalPageLoaded();
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) {
    WriteDebugLogF(u"html dialog OnLoadError, Url: %s, code: %d, furl: %s, err: %s\n",
                   url != nullptr ? url : u"", code, failedUrl != nullptr ? failedUrl : u"",
                   errorText != nullptr ? errorText : u"");
    SignalPageLoaded();
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnTitleChange(BSTR) {
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnResourceRequest(BSTR, BSTR*, BSTR*) {
    return E_NOTIMPL;
}

HRESULT CControlHtmlDlgPageCB::OnBeforeNavigation(BSTR) {
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnDownloadBegin(ICefDownloadItem*, BSTR*, LONG*) {
    return S_FALSE;
}

HRESULT CControlHtmlDlgPageCB::OnDownloadUpdate(ICefDownloadItem*, LONG, LONG*) {
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnSetCursor(LONG, HCURSOR) {
    return S_OK;
}
