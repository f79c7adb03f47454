// The page callback an HTML dialog gives its browser. The browser component calls it on its own
// threads, and may still do so after the dialog has gone; so it holds no pointer to the dialog,
// only the dialog's page-loaded event, which it signals when a load ends or fails, and the
// browser of the dialog's opener, which it tells of the page's loads, title and navigations,
// until the dialog detaches it.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CControlHtmlDlgPageCB : public ComObject<ICefBrowserCB> {
public:
    // `pageLoaded`: the dialog's event, not owned; it must stay open until Detach.
    explicit CControlHtmlDlgPageCB(HANDLE pageLoaded) : m_pageLoaded(pageLoaded) {}

    // From now on nothing is signalled and the opener hears nothing; the dialog calls it before
    // it closes its event.
    void Detach();
    // The opener's browser and the opener's frame (the main frame when empty) that hear what
    // happens in this page.
    void SetOpener(ICefBrowser* openerBrowser, const CString& openerFrame);

    // The page may call no host function: the list is empty and every call is unknown (S_FALSE).
    HRESULT GetFunctionNames(BSTR* names) override;
    HRESULT OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR frameName, UINT64 frameId,
                       VARIANT* result) override;
    // Windows the page opens are not adopted, and downloads are declined.
    HRESULT OnNewWindow(BSTR url, ICefBrowser* newBrowser, BSTR windowName, LONG ignored,
                        BSTR openerFrame) override;
    HRESULT OnLoadStart(BSTR url) override;
    HRESULT OnLoadEnd(BSTR url, LONG status) override;
    HRESULT OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) override;
    HRESULT OnTitleChange(BSTR title) override;
    // Resources are left to the component.
    HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) override;
    HRESULT OnBeforeNavigation(BSTR url) override;
    HRESULT OnDownloadBegin(ICefDownloadItem* item, BSTR* path, LONG* flag) override;
    HRESULT OnDownloadUpdate(ICefDownloadItem* item, LONG reserved, LONG* flag) override;
    HRESULT OnSetCursor(LONG ignored, HCURSOR cursor) override;

private:
    void SignalPageLoaded();
    // Runs `script` in the opener's frame, when there is an opener; its answer is not waited for.
    void TellOpener(const CString& script);

    CCritSec m_lock;
    HANDLE m_pageLoaded;                  // under the lock; none once detached
    ComPtr<ICefBrowser> m_openerBrowser;  // under the lock
    CString m_openerFrame;                // under the lock
};
