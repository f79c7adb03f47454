#include "htmlui/html_dialog_page_callback.h"

#include "common/util/debug_log.h"
#include "htmlui/browser_script.h"
#include "htmlui/html_dialog_opener_scripts.h"
#include "platform/kernel/events.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

void CControlHtmlDlgPageCB::Detach() {
    ComPtr<ICefBrowser> opener;
    {
        CAutoLock hold(&m_lock);
        m_pageLoaded = nullptr;
        opener = std::move(m_openerBrowser);
    }
}

void CControlHtmlDlgPageCB::SetOpener(ICefBrowser* openerBrowser, const CString& openerFrame) {
    CAutoLock hold(&m_lock);
    m_openerBrowser = openerBrowser;
    m_openerFrame = openerFrame;
}

void CControlHtmlDlgPageCB::TellOpener(const CString& script) {
    ComPtr<ICefBrowser> opener;
    CString frame;
    {
        CAutoLock hold(&m_lock);
        opener = m_openerBrowser;
        frame = m_openerFrame;
    }
    // Outside the lock: the opener's browser may call back into its own page.
    if (opener) {
        RunScriptInBrowser(opener.Get(), script.GetString(), frame.GetString());
    }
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

HRESULT CControlHtmlDlgPageCB::OnLoadStart(BSTR url) {
    TellOpener(OpenerLoadStartScript(url));
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnLoadEnd(BSTR url, LONG status) {
    SignalPageLoaded();
    TellOpener(OpenerLoadEndScript(url, status));
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) {
    WriteDebugLogF(u"html dialog OnLoadError, Url: %s, code: %d, furl: %s, err: %s\n",
                   url != nullptr ? url : u"", code, failedUrl != nullptr ? failedUrl : u"",
                   errorText != nullptr ? errorText : u"");
    SignalPageLoaded();
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnTitleChange(BSTR title) {
    TellOpener(OpenerTitleChangeScript(title));
    return S_OK;
}

HRESULT CControlHtmlDlgPageCB::OnResourceRequest(BSTR, BSTR*, BSTR*) {
    return E_NOTIMPL;
}

HRESULT CControlHtmlDlgPageCB::OnBeforeNavigation(BSTR url) {
    TellOpener(OpenerBeforeNavigationScript(url));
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
