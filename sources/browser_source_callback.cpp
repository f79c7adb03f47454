#include "sources/browser_source_callback.h"

#include <new>

#include "app/main_dialog.h"
#include "app/serve_html_resource.h"
#include "engines/browser/browser_callback_defaults.h"
#include "htmlui/download_places.h"
#include "htmlui/download_state_script.h"
#include "htmlui/html_page_address.h"
#include "platform/text/bstr.h"
#include "platform/ui/shell_execute.h"
#include "sources/browser_source_page_calls.h"
#include "sources/video_source.h"

CVideoItemCefBrowserCB::CVideoItemCefBrowserCB(CVideoSource* owner)
    : m_owner(owner), m_page(owner != nullptr ? owner->browser : nullptr) {}

CVideoItemCefBrowserCB::~CVideoItemCefBrowserCB() {
    m_closed.store(1);
}

void CVideoItemCefBrowserCB::Detach() {
    ComPtr<ICefBrowser> page;
    std::unique_lock hold(m_lock);
    m_closed.store(1);
    m_owner = nullptr;
    page = std::move(m_page);
    m_usesEnded.wait(hold, [this] { return m_ownerUses == 0; });
}

CVideoItemCefBrowserCB::OwnerUse::OwnerUse(CVideoItemCefBrowserCB& callback)
    : m_callback(callback) {
    std::lock_guard hold(callback.m_lock);
    if (callback.m_owner != nullptr) {
        m_owner = callback.m_owner;
        ++callback.m_ownerUses;
    }
}

CVideoItemCefBrowserCB::OwnerUse::~OwnerUse() {
    if (!m_owner) {
        return;
    }
    // The reference goes before the use ends: the source may be released right after Detach.
    m_owner.Reset();
    std::lock_guard hold(m_callback.m_lock);
    if (--m_callback.m_ownerUses == 0) {
        m_callback.m_usesEnded.notify_all();
    }
}

ComPtr<CVideoSource> CVideoItemCefBrowserCB::GetOwner() {
    std::lock_guard hold(m_lock);
    return ComPtr<CVideoSource>(m_owner);
}

ComPtr<ICefBrowser> CVideoItemCefBrowserCB::GetPage() {
    std::lock_guard hold(m_lock);
    return m_page;
}

HRESULT CVideoItemCefBrowserCB::PostRequest(CCefBrowserCBUIEvent& request) {
    if (IsClosed()) {
        return E_FAIL;
    }
    const ComPtr<CVideoSource> owner = GetOwner();
    if (!owner || owner->owner == nullptr) {
        return E_FAIL;
    }
    request.Owner = this;
    return owner->owner->m_uiEvents.PostUIEvent(&request);
}

bool CVideoItemCefBrowserCB::CancelDownload(UINT id) {
    return downloads.Cancel(id);
}

void CVideoItemCefBrowserCB::QueueNotice(INT code, const WCHAR* text1, const WCHAR* text2) {
    if (IsClosed()) {
        return;
    }
    ComPtr<CCefBrowserCBUIEvent> request(new (std::nothrow) CCefBrowserCBUIEvent());
    if (!request) {
        return;
    }
    request->Code = code;
    try {
        SetRequestText(request->Text1, text1);
        SetRequestText(request->Text2, text2);
    } catch (const std::bad_alloc&) {
        return;
    }
    PostRequest(*request);
}

void CVideoItemCefBrowserCB::QueueRefresh() {
    QueueNotice(kTargetPropertySetUnansweredRequest, u"refresh", u"");
}

HRESULT CVideoItemCefBrowserCB::GetFunctionNames(BSTR* names) {
    if (names == nullptr) {
        return E_POINTER;
    }
    return HandOutBrowserText(CString(kBrowserSourcePageFunctionNames), names);
}

HRESULT CVideoItemCefBrowserCB::OnScriptContextCreated(BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnPageCall(BSTR name, VARIANT* arguments, LONG count,
                                           BSTR frameName, UINT64 frameId, BSTR callerAddress,
                                           BSTR /*callerOrigin*/, BSTR /*topOrigin*/,
                                           VARIANT* result) {
    if (name == nullptr) {
        return E_POINTER;
    }
    if (result == nullptr) {
        return E_POINTER;
    }
    try {
        BrowserSourcePageCall call(*this, arguments, count, BstrText(frameName), frameId,
                                   BstrText(callerAddress), result);
        return DispatchBrowserSourcePageCall(call, BstrText(name));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CVideoItemCefBrowserCB::OnNewWindow(BSTR url, ICefBrowser*, BSTR, LONG, BSTR) {
    // A page from anywhere asks for this: only web addresses are handed to the desktop, never a
    // file, a program or another scheme's handler.
    if (url != nullptr && IsWebAddress(url)) {
        ShellExecuteW(nullptr, u"open", url, nullptr, nullptr, SW_SHOWNORMAL);
    }
    return S_FALSE;
}

HRESULT CVideoItemCefBrowserCB::OnLoadStart(BSTR) {
    m_pageState.store(1);
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnLoadEnd(BSTR, LONG) {
    m_pageState.store(2);
    QueueNotice(kPageLoadedRequest);
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnLoadError(BSTR, LONG, BSTR, BSTR) {
    m_pageState.store(3);
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnAddressChange(BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnStatusMessage(BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnTitleChange(BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) {
    if (url == nullptr || mimeType == nullptr || content == nullptr) {
        return E_POINTER;
    }
    const OwnerUse owner(*this);
    CHaldorDlg* mainDialog = owner.Get() != nullptr ? owner.Get()->owner : nullptr;
    if (mainDialog == nullptr) {
        return E_FAIL;
    }
    CString type;
    CString body;
    // At the page's own level: a page learns no more through a request than it could ask for.
    const HRESULT hr =
        ServeHtmlResourceText(*mainDialog, BstrText(url), kBrowserSourcePageLevel, type, body);
    if (FAILED(hr)) {
        return hr;
    }
    return HandOutBrowserResource(type, body, mimeType, content);
}

HRESULT CVideoItemCefBrowserCB::OnConsoleMessage(BSTR, BSTR, LONG) {
    return S_FALSE;
}

HRESULT CVideoItemCefBrowserCB::OnBeforeNavigation(BSTR) {
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnKeyEvent(UINT, WPARAM, LPARAM) {
    return S_FALSE;
}

void CVideoItemCefBrowserCB::TellPage(const WCHAR* function, ICefDownloadItem* item) {
    const ComPtr<ICefBrowser> page = GetPage();
    CString script;
    if (page && SUCCEEDED(BuildDownloadStateScript(script, function, item))) {
        const BstrCopy text(script);
        page->ExecuteScript(text.Get());
    }
}

HRESULT CVideoItemCefBrowserCB::OnDownloadBegin(ICefDownloadItem* item, BSTR* path, LONG* flag) {
    std::vector<CString> roots;
    {
        const OwnerUse owner(*this);
        roots.push_back(UserDownloadFolder(owner.Get() != nullptr ? owner.Get()->owner : nullptr));
    }
    CString newPath = path != nullptr ? BstrText(*path) : CString();
    const HRESULT hr = BeginPageDownload(downloads, item, newPath, flag, roots,
                                         [this](const WCHAR* function, ICefDownloadItem* download) {
                                             TellPage(function, download);
                                         });
    if (hr == S_OK && path != nullptr) {
        BSTR replacement = nullptr;
        if (const HRESULT copied = HandOutBrowserText(newPath, &replacement); FAILED(copied)) {
            return copied;
        }
        SysFreeString(*path);
        *path = replacement;
    }
    return hr;
}

HRESULT CVideoItemCefBrowserCB::OnDownloadUpdate(ICefDownloadItem* item, LONG, LONG*) {
    return UpdatePageDownload(downloads, item,
                              [this](const WCHAR* function, ICefDownloadItem* download) {
                                  TellPage(function, download);
                              });
}

HRESULT CVideoItemCefBrowserCB::OnRenderProcessGone(LONG) {
    QueueRefresh();
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnPageUnresponsive() {
    QueueRefresh();
    return S_OK;
}

HRESULT CVideoItemCefBrowserCB::OnSetCursor(LONG, HCURSOR) {
    return S_FALSE;
}

CVideoItemCefBrowserCB::CCefBrowserCBUIEvent::~CCefBrowserCBUIEvent() {
    SysFreeString(Text1);
    SysFreeString(Text2);
    SysFreeString(FrameName);
}
