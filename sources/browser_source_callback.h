// The page callback of a browser source (a web-page source shown by the browser component): the
// component calls it on its own threads for the page's function list, its calls, its windows,
// loads, resources and downloads. Page calls that change the model become requests
// (CCefBrowserCBUIEvent) run on the main dialog's window thread (browser_source_page_calls.cpp).
//
// Lifetime: the source keeps one reference while its page is connected; the component and
// queued requests may keep others. Detach cuts the link to the source: it waits until no call
// that took the source is under way, so that once it returns no call touches the source, and
// every later call or request finds no owner. Locks: the callback lock guards the owner and the
// page; the downloads have their own lock; the two are never held together.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engines/browser/browser_component.h"
#include "htmlui/browser_downloads.h"
#include "htmlui/ui_event.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CVideoItem;
class CVideoSource;

// The level a browser source's page calls the host at.
inline constexpr UINT kBrowserSourcePageLevel = 10;

class CVideoItemCefBrowserCB final : public ComObject<ICefBrowserCB> {
public:
    class CCefBrowserCBUIEvent;

    // The page interface is the owner's browser.
    explicit CVideoItemCefBrowserCB(CVideoSource* owner);
    ~CVideoItemCefBrowserCB() override;

    // Closes: forgets the owner and the page and waits for the calls that hold the owner. Later
    // calls and queued requests answer without effect. Not from inside a call of this object.
    void Detach();
    bool IsClosed() const { return m_closed.load() != 0; }

    // Queues `request` for the owner's main dialog: E_FAIL once closed or without one; else the
    // queue's result.
    HRESULT PostRequest(CCefBrowserCBUIEvent& request);
    // Marks a download of the page cancelled: true when it is one the page started.
    bool CancelDownload(UINT id);
    // The owner, counted, while the link holds; none after Detach.
    ComPtr<CVideoSource> GetOwner();
    // The page's browser, counted; none after Detach.
    ComPtr<ICefBrowser> GetPage();

    // 1 loading, 2 loaded, 3 failed; 0 before the first load.
    LONG PageState() const { return m_pageState.load(); }

    // The items the page attached ("AttachVideoItem1", "AttachVideoItem2"); the main dialog's
    // window thread only.
    ComPtr<CVideoItem> attachedItems[2];
    // The page's downloads and where they go ("DownloadSetDetails").
    BrowserDownloads downloads;

    HRESULT GetFunctionNames(BSTR* names) override;
    HRESULT OnScriptContextCreated(BSTR frameName) override;
    HRESULT OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR frameName, UINT64 frameId,
                       BSTR callerAddress, BSTR callerOrigin, BSTR topOrigin,
                       VARIANT* result) override;
    // Opens http and https addresses in the user's browser, nothing else; the page's own window
    // is never adopted (S_FALSE).
    HRESULT OnNewWindow(BSTR url, ICefBrowser* newBrowser, BSTR windowName, LONG ignored,
                        BSTR openerFrame) override;
    HRESULT OnLoadStart(BSTR url) override;
    // Queues the owner's after-load script (request 14).
    HRESULT OnLoadEnd(BSTR url, LONG status) override;
    HRESULT OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) override;
    HRESULT OnAddressChange(BSTR url) override;
    HRESULT OnStatusMessage(BSTR text) override;
    HRESULT OnTitleChange(BSTR title) override;
    // The owner's main dialog serves "html:" properties and registered markup at the page's
    // level. E_POINTER for a missing argument; E_FAIL without owner.
    HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) override;
    // Console messages stay with the component (S_FALSE).
    HRESULT OnConsoleMessage(BSTR message, BSTR sourceUrl, LONG line) override;
    HRESULT OnBeforeNavigation(BSTR url) override;
    // Keys go on to the page (S_FALSE).
    HRESULT OnKeyEvent(UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT OnDownloadBegin(ICefDownloadItem* item, BSTR* path, LONG* flag) override;
    HRESULT OnDownloadUpdate(ICefDownloadItem* item, LONG reserved, LONG* flag) override;
    // A page whose process ended or hangs is refreshed: the source's "refresh" is written on the
    // window thread (request 3).
    HRESULT OnRenderProcessGone(LONG status) override;
    HRESULT OnPageUnresponsive() override;
    // The cursor is left alone (S_FALSE).
    HRESULT OnSetCursor(LONG ignored, HCURSOR cursor) override;

    // Holds the owner for one call: Detach waits while any is held.
    class OwnerUse {
    public:
        explicit OwnerUse(CVideoItemCefBrowserCB& callback);
        ~OwnerUse();
        OwnerUse(const OwnerUse&) = delete;
        OwnerUse& operator=(const OwnerUse&) = delete;
        CVideoSource* Get() const { return m_owner.Get(); }

    private:
        CVideoItemCefBrowserCB& m_callback;
        ComPtr<CVideoSource> m_owner;
    };

private:
    // Runs a download script in the page's main frame.
    void TellPage(const WCHAR* function, ICefDownloadItem* item);
    // Makes request `code` for the owner source with the texts and queues it unless closed.
    void QueueNotice(INT code, const WCHAR* text1 = nullptr, const WCHAR* text2 = nullptr);
    void QueueRefresh();

    std::atomic<LONG> m_closed{0};
    std::mutex m_lock;  // the callback lock
    std::condition_variable m_usesEnded;
    CVideoSource* m_owner;       // under m_lock; not counted: the source detaches before it goes
    ComPtr<ICefBrowser> m_page;  // under m_lock
    int m_ownerUses = 0;         // under m_lock
    std::atomic<LONG> m_pageState{0};
};

// A page call's work on the main dialog's window thread.
class CVideoItemCefBrowserCB::CCefBrowserCBUIEvent final : public CUIEvent {
public:
    ~CCefBrowserCBUIEvent() override;
    // Runs the request through its owner callback (browser_source_page_calls.cpp).
    HRESULT Run() override;

    BSTR Text1 = nullptr;
    BSTR Text2 = nullptr;
    INT Target = 0;  // 0 the owner source, 1 and 2 the attached items
    ComPtr<CVideoItemCefBrowserCB> Owner;
    INT CallId = 0;
    BSTR FrameName = nullptr;
    UINT64 FrameId = 0;
};
