// The page calls of a browser source's page: the functions it may call, each answering at once
// or queued as a request (CVideoItemCefBrowserCB::CCefBrowserCBUIEvent) that runs on the main
// dialog's window thread and answers the calling frame through "OnAsyncCallback". The page runs
// at kBrowserSourcePageLevel; it addresses its own source and up to two items it attaches.
#pragma once

#include <string_view>

#include "htmlui/page_call_values.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"
#include "sources/browser_source_callback.h"

// The functions the page may call, in the order they are announced (53 names).
extern const WCHAR kBrowserSourcePageFunctionNames[];

// Request codes of CCefBrowserCBUIEvent. The work of the odd codes 1 to 11 and of 12 is that of
// the code after it, but nothing is answered in the page: a text result is left in the request's
// second text, for whoever waits for the request.
enum BrowserSourceRequest : INT {
    kTargetPropertyGetUnansweredRequest = 1,
    kTargetPropertyGetRequest = 2,
    kTargetPropertySetUnansweredRequest = 3,
    kTargetPropertySetRequest = 4,
    kHostPropertyGetUnansweredRequest = 5,
    kHostPropertyGetRequest = 6,
    kHostPropertySetUnansweredRequest = 7,
    kHostPropertySetRequest = 8,
    kHostFunctionUnansweredRequest = 9,
    kHostFunctionRequest = 10,
    kAttachItemRequest = 11,
    kTargetFunctionUnansweredRequest = 12,
    kTargetFunctionRequest = 13,
    kPageLoadedRequest = 14,
    kItemSubscribeRequest = 15,
    kItemUnsubscribeRequest = 16,
    // The host's own, for what a page call hands to the window thread: the render size the page
    // asked for, and its options document.
    kApplyRenderSizeRequest = 17,
    kReadBrowserOptionsRequest = 18,
};

// The largest render size a page may ask for, each side (an 8K output's side, the most the
// render engine draws): beyond it the page is drawn at this.
inline constexpr LONG kMaxBrowserSourceRenderSide = 8192;

// The render size a page or movie asks for in a "params" document: its "params" element's
// "width" and "height" (missing: 0), 0 x 0 when either is below 1, each side at most
// kMaxBrowserSourceRenderSide. A text that does not load is the failure, `size` untouched.
HRESULT ReadRequestedRenderSize(const WCHAR* paramsXml, SIZE& size);

class BrowserSourcePageCall : public PageCallValues {
public:
    BrowserSourcePageCall(CVideoItemCefBrowserCB& callback, VARIANT* arguments, LONG count,
                          CString frameName, UINT64 frameId, CString frameAddress, VARIANT* result)
        : PageCallValues(arguments, count, result),
          callback(callback),
          owner(callback),
          m_frameName(std::move(frameName)),
          m_frameId(frameId),
          m_frameAddress(std::move(frameAddress)) {}

    CVideoItemCefBrowserCB& callback;
    // The source, held for the whole call; none once the callback is detached.
    const CVideoItemCefBrowserCB::OwnerUse owner;

    const CString& FrameName() const { return m_frameName; }
    // Whether the calling document came from the network (an http or https address other than
    // the base the source's own content was loaded at).
    bool FromWebPage() const;

    // A request of `code` for the calling frame with the texts at `first` and `second` (none
    // when they are not texts, or for -1) and `target`.
    HRESULT MakeRequest(INT code, LONG first, LONG second, INT target,
                        ComPtr<CVideoItemCefBrowserCB::CCefBrowserCBUIEvent>& request) const;
    // Gives the request the next browser-source call number and queues it; the number is the
    // result once queued.
    HRESULT PostAsynchronous(CVideoItemCefBrowserCB::CCefBrowserCBUIEvent& request) const;

private:
    CString m_frameName;
    UINT64 m_frameId;
    CString m_frameAddress;
};

// Answers the call `name`: E_NOTIMPL for a name nobody takes (and for "Download" names other than
// "DownloadCancel" and "DownloadSetDetails"), S_FALSE for "Cookie" names other than "CookieSet"
// and "CookieDelete".
HRESULT DispatchBrowserSourcePageCall(BrowserSourcePageCall& call, const CString& name);

// The numbers that pair a browser source page's queued call with its answer: one counter for
// every browser source of the process, from 1 on, taken atomically.
INT NextBrowserSourceCallId();

// The tag browser-source pages' encryption mixes into the pass phrase with the page's address:
// a setting with the program's built-in value until set (app/cipher_settings.h). Takes exactly
// 26 ASCII characters: E_POINTER for null, E_INVALIDARG otherwise (unchanged). A secret.
HRESULT SetBrowserSourceCipherTag(const WCHAR* tag);
CString GetBrowserSourceCipherTag();
