// The browser component the host renders its pages with: a manager that configures the
// component and makes browsers, the browsers themselves, and the two callback interfaces the
// host implements to hear from a page. Every operation answers an HRESULT; texts are BSTRs.
//
// Slot comments give each operation's place in its interface (the three IUnknown slots
// counted); slots nobody calls are left out, so the order is what they document.
//
// Stand-in: no page is fetched, parsed or run. A browser keeps what it was asked to show and
// run, frame by frame, and delivers the host's callbacks on a component thread of its own;
// pages are played by tests (browser_component_testing.h).
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/safe_array.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/text/bstr.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_classes.h"

struct ICefBrowserCB;
struct ICefBrowserRenderCB;

// The class of the component object, created for ICefBrowserManager.
inline constexpr CLSID CLSID_CefBrowserManager{
    0x17E25DBD, 0xF869, 0x46CB, {0xAF, 0x7D, 0xC0, 0x00, 0xC0, 0xAD, 0x94, 0x53}};

// One browser: a page, its frames, its window or its offscreen frames.
struct ICefBrowser : IUnknown {
    static constexpr InterfaceId<ICefBrowser> iid{
        {0x720C1C43, 0xE625, 0x499D, {0xA9, 0x4E, 0xE4, 0x21, 0x06, 0x68, 0xFA, 0x36}}};

    // 3: creates the browser from a configuration XML (root `configuration`), the text of
    // GetConfiguration as the host edited it. Once per browser.
    virtual HRESULT Create(BSTR configuration) = 0;
    // 4: the default configuration XML.
    virtual HRESULT GetConfiguration(BSTR* configuration) = 0;
    // 5: the host's page callback; null detaches it.
    virtual HRESULT SetCallback(ICefBrowserCB* callback) = 0;
    // 7: the host's frame callback; null detaches it.
    virtual HRESULT SetRenderCallback(ICefBrowserRenderCB* callback) = 0;
    // 9: loads an address in the main frame.
    virtual HRESULT Navigate(BSTR url) = 0;
    // 11: loads page text as if it came from `baseUrl`.
    virtual HRESULT LoadString(BSTR baseUrl, BSTR text) = 0;
    // 14: the page's size in pixels.
    virtual HRESULT Resize(LONG width, LONG height) = 0;
    // 21: a window message for a windowless browser.
    virtual HRESULT SendInput(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                              LONG reserved) = 0;
    // 22: runs a script in the main frame.
    virtual HRESULT ExecuteScript(BSTR script) = 0;
    // 23: runs a script in the named frame (empty or null: the main frame).
    virtual HRESULT ExecuteScriptInFrame(BSTR script, BSTR frame) = 0;
    // 24: the process the page runs in.
    virtual HRESULT GetRenderProcessId(DWORD* processId) = 0;
    // 27: the browser's window; null for a windowless browser.
    virtual HRESULT GetWindowHandle(HWND* window) = 0;
    // 29 and 30: the page zoom factor.
    virtual HRESULT SetZoom(float zoom) = 0;
    virtual HRESULT GetZoom(float* zoom) = 0;
    // 31: a hidden page may stop painting and throttle its timers.
    virtual HRESULT SetHidden(LONG hidden) = 0;
    // 38: a message to the page process: a name, a sub-name and an array of texts.
    virtual HRESULT SendProcessMessage(BSTR name, BSTR subName, SAFEARRAY* arguments) = 0;

protected:
    ~ICefBrowser() = default;
};

// The component object.
struct ICefBrowserManager : IUnknown {
    static constexpr InterfaceId<ICefBrowserManager> iid{
        {0xB1EF70B1, 0x5679, 0x473E, {0xB4, 0x03, 0xD8, 0xC2, 0x65, 0xAA, 0x79, 0x35}}};

    // 3: configures the component (root `configuration`; an empty text keeps the defaults).
    virtual HRESULT Initialize(BSTR configuration) = 0;
    // 4: ends the component at exit; no browser is made after it.
    virtual HRESULT Shutdown() = 0;
    // 5: S_FALSE (non-zero) while Initialize must come before CreateBrowser, S_OK after.
    virtual HRESULT NeedsInitialize() = 0;
    // 6: a new browser, to be configured and created by the caller.
    virtual HRESULT CreateBrowser(ICefBrowser** browser) = 0;
    // 7: deletes a cookie; the page's three texts in order, a missing one as null.
    virtual HRESULT DeleteCookie(BSTR first, BSTR second, BSTR third) = 0;
    // 9: the version text, "Chrome/%d.%d.%d.%d" inside it.
    virtual HRESULT GetVersion(BSTR* version) = 0;
    // 10: sets a cookie; the page's three texts in order, a missing one as null.
    virtual HRESULT SetCookie(BSTR first, BSTR second, BSTR third) = 0;

protected:
    ~ICefBrowserManager() = default;
};

// A download the page started, handed to the download callbacks. Read-only; each getter
// answers through its out pointer (E_POINTER when it is null).
struct ICefDownloadItem : IUnknown {
    static constexpr InterfaceId<ICefDownloadItem> iid{
        {0x6D170447, 0xDD14, 0x4FE5, {0xBF, 0xBF, 0xB5, 0x3D, 0xA6, 0x5B, 0x66, 0xD6}}};

    virtual HRESULT IsValid(LONG* valid) = 0;                             // 3
    virtual HRESULT IsInProgress(LONG* inProgress) = 0;                   // 4
    virtual HRESULT IsComplete(LONG* complete) = 0;                       // 5
    virtual HRESULT IsCanceled(LONG* canceled) = 0;                       // 6
    virtual HRESULT GetCurrentSpeed(INT64* bytesPerSecond) = 0;           // 7
    virtual HRESULT GetPercentComplete(LONG* percent) = 0;                // 8
    virtual HRESULT GetTotalBytes(INT64* bytes) = 0;                      // 9
    virtual HRESULT GetReceivedBytes(INT64* bytes) = 0;                   // 10
    virtual HRESULT GetStartTime(UINT64* time) = 0;                       // 11
    virtual HRESULT GetEndTime(UINT64* time) = 0;                         // 12
    virtual HRESULT GetFullPath(BSTR* path) = 0;                          // 13
    virtual HRESULT GetId(UINT* id) = 0;                                  // 14
    virtual HRESULT GetUrl(BSTR* url) = 0;                                // 15
    virtual HRESULT GetSuggestedFileName(BSTR* name) = 0;                 // 16
    virtual HRESULT GetContentDisposition(BSTR* contentDisposition) = 0;  // 17
    virtual HRESULT GetMimeType(BSTR* mimeType) = 0;                      // 18

protected:
    ~ICefDownloadItem() = default;
};

// The host's page callback. The component may call it on its own threads.
struct ICefBrowserCB : IUnknown {
    static constexpr InterfaceId<ICefBrowserCB> iid{
        {0x512A9484, 0xA6D1, 0x4415, {0xB9, 0x36, 0x9E, 0x16, 0x45, 0x60, 0xEE, 0xFA}}};

    // 3: the comma list of functions the page may call.
    virtual HRESULT GetFunctionNames(BSTR* names) = 0;
    // 4: the script context of `frameName` (empty: the main frame) was made and the functions
    // bound into it; the page's scripts start after the answer.
    virtual HRESULT OnScriptContextCreated(BSTR frameName) = 0;
    // 5: the page called `name` with `count` arguments in call order; the function is that of
    // `frameName` (empty: the main frame), where its answers go. Who called, from which the host
    // judges what the call may do: `callerAddress` is the address of the document whose script
    // made the call (the frame the script entered from, which is not `frameName`'s when a script
    // calls another frame's function), `callerOrigin` that document's origin and `topOrigin` the
    // origin of the browser's top document, each as the browser serialises it
    // ("scheme://host[:port]", "file://", "null" for an opaque one); the answer goes into
    // `result`.
    virtual HRESULT OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR frameName,
                               UINT64 frameId, BSTR callerAddress, BSTR callerOrigin,
                               BSTR topOrigin, VARIANT* result) = 0;
    // 6: the page opens a window with a browser of its own. S_OK: the host adopted the
    // browser; S_FALSE: it did not, and the component drops it.
    virtual HRESULT OnNewWindow(BSTR url, ICefBrowser* newBrowser, BSTR windowName, LONG ignored,
                                BSTR openerFrame) = 0;
    virtual HRESULT OnLoadStart(BSTR url) = 0;                                             // 7
    virtual HRESULT OnLoadEnd(BSTR url, LONG status) = 0;                                  // 8
    virtual HRESULT OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) = 0;  // 9
    virtual HRESULT OnAddressChange(BSTR url) = 0;                                         // 10
    virtual HRESULT OnStatusMessage(BSTR text) = 0;                                        // 11
    virtual HRESULT OnTitleChange(BSTR title) = 0;                                         // 12
    // 13: the page asks for a resource; success with the MIME type and content serves it,
    // failure leaves it to the component.
    virtual HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) = 0;
    // 14: a console message of the page's scripts; S_FALSE leaves it to the component's log.
    virtual HRESULT OnConsoleMessage(BSTR message, BSTR sourceUrl, LONG line) = 0;
    virtual HRESULT OnBeforeNavigation(BSTR url) = 0;  // 15
    // 16: a key message on its way to the page; S_FALSE lets the page have it.
    virtual HRESULT OnKeyEvent(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // 17: a download begins; the host may replace `path` (in/out) and sets `flag`. S_FALSE
    // declines the download.
    virtual HRESULT OnDownloadBegin(ICefDownloadItem* item, BSTR* path, LONG* flag) = 0;
    // 18: a download made progress; an answer of 1 (S_FALSE) cancels it.
    virtual HRESULT OnDownloadUpdate(ICefDownloadItem* item, LONG reserved, LONG* flag) = 0;
    // 19: the process the page ran in ended (`status`: how); the page shows nothing until it is
    // loaded again.
    virtual HRESULT OnRenderProcessGone(LONG status) = 0;
    // 20: the page's process stopped answering.
    virtual HRESULT OnPageUnresponsive() = 0;
    virtual HRESULT OnSetCursor(LONG ignored, HCURSOR cursor) = 0;  // 21

protected:
    ~ICefBrowserCB() = default;
};

// The host's frame callback for windowless browsers. The component calls it on its own threads.
struct ICefBrowserRenderCB : IUnknown {
    static constexpr InterfaceId<ICefBrowserRenderCB> iid{
        {0x15534098, 0x5D06, 0x4D33, {0xBF, 0xBA, 0xAD, 0x8F, 0x0D, 0xAC, 0xE9, 0xFA}}};

    // 3: a software frame: BGRA, rows top-down, stride width * 4.
    virtual HRESULT OnPaint(const BYTE* pixels, LONG width, LONG height) = 0;
    // 4: an accelerated frame in a shared texture.
    virtual HRESULT OnAcceleratedPaint(HANDLE sharedHandle, LONG ignored, LONG width,
                                       LONG height) = 0;

protected:
    ~ICefBrowserRenderCB() = default;
};

// Adds the component's classes to the class table; part of the program's start-up.
HRESULT RegisterBrowserComponent();

// Where the component's pages run. A process starts with the scripted stand-in (no page is
// fetched or run; tests play the page's side); the program chooses the real browser. Managers
// made later run their pages where the choice then says.
enum class BrowserEngine {
    Scripted,
    Chromium,  // the machine's headless Chromium, in a process of its own
};
void SetBrowserEngine(BrowserEngine engine);

// The program's choice: the real browser where one is installed, unless $HALDOR_BROWSER is
// "scripted" (a path there names the browser to run); otherwise the stand-in. The log says which
// runs and why.
BrowserEngine UseInstalledBrowser();
