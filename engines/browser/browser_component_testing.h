// Test hooks of the browser component: the call journal, scripted failures, the live objects,
// read-back of what a browser was asked to show and run, and test pages that play the page's
// side. The host never includes this header.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engines/browser/browser_component.h"
#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"
#include "platform/com/com_ptr.h"

class BrowserCore;

namespace browser_testing {

// The process-wide hooks. Operations are journaled as the interface names them ("Navigate",
// "ExecuteScriptInFrame", "CreateBrowser", ...) with the browser's id ("browser-1", ...) or
// "manager" as object. Scripted failures are asked by operation and by object id or the types
// "browser" and "manager", before the operation does anything.
CallJournal& Journal();
ScriptedFailures& Failures();
LiveObjectRegistry& LiveObjects();

// Replaces the version text managers report (a build above 2987 by default).
void SetVersionText(std::u16string version);

// How long a page of the real browser may stay silent before the host hears that it stopped
// answering, in milliseconds (0: the component's own time, some seconds); lets a test of a hung
// page end sooner.
void SetUnresponsiveAfter(unsigned milliseconds);

// The shared textures accelerated frames are painted into (simulated: CPU buffers). A test
// makes one and gives its handle to a page (TestPage::UseSharedTexture).
HANDLE CreateSharedTexture();
// False for a handle the component does not know.
bool ReleaseSharedTexture(HANDLE texture);
struct TextureSnapshot {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> pixels;  // BGRA, rows top-down
};
std::optional<TextureSnapshot> ReadSharedTexture(HANDLE texture);

// Empties the journal, the failures, the installed pages and the shared textures, and restores
// the version text.
// Live objects are left alone: a test checks them, it does not forget them.
void ResetHooks();

// What one frame of a page was asked to do: main-frame navigations are the addresses given to
// Navigate and the base addresses given to LoadString; a page's own frames navigate to their
// address whenever the page loads.
struct FrameRecord {
    std::vector<std::u16string> navigations;
    std::vector<std::u16string> scripts;
};

struct InputRecord {
    DWORD messageTime;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ProcessMessageRecord {
    std::u16string name;
    std::u16string subName;
    std::vector<std::u16string> arguments;  // the texts of the array, in index order
};

// Everything a browser keeps, as read back by Inspect.
struct BrowserSnapshot {
    std::string id;
    bool created = false;
    std::u16string configuration;  // as given to Create
    std::u16string windowType;     // "offscreen", "child" or "popup"
    HWND window = nullptr;
    std::u16string url;      // the last address navigated to, or the base of loaded text
    std::u16string content;  // the last loaded page text; empty after a navigation
    std::u16string title;
    float zoom = 1.0f;
    LONG width = 0;
    LONG height = 0;
    bool hidden = false;
    DWORD backgroundColor = 0xFFFFFFFF;  // ARGB, opaque: read from the COLORREF configured
    UINT frameRate = 0;                  // windowless frames a second; 0 for a windowed browser
    bool accelerated = false;
    unsigned framesPainted = 0;  // frames the component painted to the render callback
    bool hasCallback = false;
    bool hasRenderCallback = false;
    std::u16string functionNames;                  // the host's list, asked at every load
    std::map<std::u16string, FrameRecord> frames;  // "" is the main frame
    std::vector<InputRecord> inputs;
    std::vector<ProcessMessageRecord> processMessages;
};

// A browser made by this component; nullopt for anything else.
std::optional<BrowserSnapshot> Inspect(ICefBrowser* browser);

// A value handed to or answered by the host in a page call.
struct PageValue {
    VARTYPE type = VT_EMPTY;
    LONG number = 0;  // VT_I4, VT_UI4 (bits), VT_BOOL (-1 or 0)
    std::u16string text;
    bool nullText = false;  // VT_BSTR with a null pointer

    static PageValue Text(std::u16string text);
    static PageValue Number(LONG number);
    static PageValue NullText();
    static PageValue Empty();
    bool operator==(const PageValue&) const = default;
};

struct PageCallOutcome {
    HRESULT status = E_UNEXPECTED;
    PageValue result;
};

struct NewWindowOutcome {
    HRESULT status = E_UNEXPECTED;
    ComPtr<ICefBrowser> adopted;  // the new browser when the host adopted it
};

struct ResourceOutcome {
    HRESULT status = E_UNEXPECTED;
    std::u16string mimeType;
    std::u16string content;
};

// The state a test gives a download; the download item answers from it. Each of the item's
// getters asks the scripted failures first, by its operation name ("GetId", "IsComplete", ...)
// and by the object id "download-<id>" or the type "download".
struct DownloadState {
    bool valid = true;
    bool inProgress = true;
    bool complete = false;
    bool canceled = false;
    INT64 currentSpeed = 0;
    LONG percentComplete = 0;
    INT64 totalBytes = 0;
    INT64 receivedBytes = 0;
    UINT64 startTime = 0;
    UINT64 endTime = 0;
    std::u16string fullPath;
    std::u16string url;
    std::u16string suggestedFileName;
    std::u16string contentDisposition;
    std::u16string mimeType;  // empty: the item answers E_FAIL, as for an unknown type
};

struct DownloadOutcome {
    HRESULT status = E_UNEXPECTED;
    UINT id = 0;
    std::u16string path;  // as the host left it
    LONG flag = 0;
    bool canceled = false;  // the host asked the component to cancel
};

}  // namespace browser_testing

// A download item answering from `state`, as the component hands one to the host's download
// callbacks; for tests of the host's handling of a single item.
ComPtr<ICefDownloadItem> MakeDownloadItem(UINT id, const browser_testing::DownloadState& state);

namespace browser_testing {

// The page's side of a browser. Install one for an address and every browser that loads that
// address shows it; a browser that loads an address without one shows a blank page of its own
// (PageOf). Events go to the host through the browser's component thread, in the order they
// were raised, with the callbacks the browser holds when they run; the futures give the host's
// answers. A page whose browser is gone answers E_UNEXPECTED.
class TestPage : public std::enable_shared_from_this<TestPage> {
public:
    TestPage() = default;
    TestPage(const TestPage&) = delete;
    TestPage& operator=(const TestPage&) = delete;

    // Set-up, read at each load.
    void AddFrame(std::u16string name, std::u16string url);
    void SetTitle(std::u16string title);  // raised after a finished load
    // Loads stop after "load start" until FinishLoad or FailLoad.
    void HoldLoads(bool hold);
    // Loads end with a load error instead of a load end; code 0 clears it.
    void SetLoadError(LONG code, std::u16string text);
    // Runs on the component thread for every script the browser runs in this page.
    void SetScriptHandler(
        std::function<void(const std::u16string& frame, const std::u16string& script)> handler);

    // A call of a host function of `frame` ("" the main frame) by a script of `callerFrame` (by
    // default the same frame; another one reaches `frame`'s functions as web security off lets
    // it), with the caller's address and origin and the top document's origin. The Here form
    // calls the host on the calling thread, as a page's synchronous call may arrive on any
    // thread. E_INVALIDARG for a frame the page does not have.
    std::future<PageCallOutcome> CallHost(std::u16string name, std::vector<PageValue> arguments,
                                          std::u16string frame = {},
                                          std::optional<std::u16string> callerFrame = {});
    PageCallOutcome CallHostHere(std::u16string name, std::vector<PageValue> arguments,
                                 std::u16string frame = {},
                                 std::optional<std::u16string> callerFrame = {});

    // Load steps, for a held load or to replay them.
    std::future<HRESULT> RaiseBeforeNavigation(std::u16string url);
    std::future<HRESULT> RaiseLoadStart(std::u16string url);
    std::future<HRESULT> FinishLoad(LONG status = 200);
    std::future<HRESULT> FailLoad(LONG code, std::u16string errorText);
    std::future<HRESULT> RaiseTitle(std::u16string title);

    // The page opens a window: the component makes a browser for it and offers it to the host,
    // which configures and creates it; once created it loads `url`.
    std::future<NewWindowOutcome> OpenWindow(std::u16string url, std::u16string windowName,
                                             std::u16string openerFrame = {});
    std::future<ResourceOutcome> RequestResource(std::u16string url);
    // A download the host declines (S_FALSE) is over, as one it cancels: UpdateDownload refuses it.
    std::future<DownloadOutcome> StartDownload(DownloadState state);
    // Progress of a download this page started; `canceled` in the outcome when the host answered 1.
    std::future<DownloadOutcome> UpdateDownload(UINT id, DownloadState state);
    std::future<HRESULT> SetCursor(HCURSOR cursor);
    // What the page and its process tell the host besides loads: a status text, a console line
    // of its scripts, a key on its way to it (the host's answer: S_OK took it), its process
    // ending with `status`, its process no longer answering.
    std::future<HRESULT> ShowStatus(std::u16string text);
    std::future<HRESULT> LogToConsole(std::u16string message, LONG line);
    std::future<HRESULT> PressKey(UINT message, WPARAM key);
    std::future<HRESULT> EndRenderProcess(LONG status);
    std::future<HRESULT> StopAnswering();

    // What the browser's own frames show: `argb` in place of the background colour, and with
    // accelerated compositing the shared texture they are painted into (E_HANDLE for a handle
    // the component does not know; null goes back to software frames).
    void SetPaintColor(DWORD argb);
    HRESULT UseSharedTexture(HANDLE texture);
    // The size the page is laid out at: a windowed browser's client area, else the size it was
    // created or resized to; 0 by 0 without a browser.
    SIZE ViewSize() const;

    // Frames for the render callback. The background form paints the browser's background
    // colour at its size.
    std::future<HRESULT> DeliverFrame(LONG width, LONG height, std::vector<BYTE> pixels);
    std::future<HRESULT> DeliverBackgroundFrame();
    // E_HANDLE for a texture the component does not know.
    std::future<HRESULT> DeliverAcceleratedFrame(HANDLE sharedHandle, LONG width, LONG height);

    // Waits (at most `timeoutMs`) until every event raised so far has reached the host.
    bool WaitIdle(unsigned timeoutMs = 10000);

    // The browser's id while one shows the page.
    std::string BrowserId() const;
    // What the browser that shows the page holds (Inspect), also when the host reaches it only
    // through another object, such as a render object; nullopt without one.
    std::optional<BrowserSnapshot> Snapshot() const;

    // Used by the component.
    struct LoadPlan {
        bool hold = false;
        LONG errorCode = 0;
        std::u16string errorText;
        std::u16string title;
        std::vector<std::pair<std::u16string, std::u16string>> frames;  // name, address
    };
    // The page is now shown by `browser` at `url`; answers how its loads go.
    LoadPlan Show(const std::shared_ptr<BrowserCore>& browser, std::u16string url);
    void RunScriptHandler(const std::u16string& frame, const std::u16string& script);
    struct Look {
        std::optional<DWORD> color;
        HANDLE texture = nullptr;
    };
    Look CurrentLook() const;

private:
    std::shared_ptr<BrowserCore> Browser() const;
    // The frame's number as the page hands it to the host: 1 for the main frame, then the
    // page's frames in order; 0 for a frame the page does not have.
    UINT64 FrameId(const std::u16string& frame) const;
    // The address of the frame's document as the page hands it to the host: the address the
    // browser loads for the main frame, the frame's own for the others.
    std::u16string FrameAddress(const std::u16string& frame) const;
    // Posts `ask` to the browser's component thread; the future answers `gone` when the page
    // has no browser or the browser stops before the event reached the host.
    template <class T>
    std::future<T> Raise(std::function<T(ICefBrowserCB*, ICefBrowserRenderCB*)> ask, T gone);
    // Raise for the page callback; E_UNEXPECTED when the browser holds none.
    std::future<HRESULT> RaiseWithCallback(std::function<HRESULT(ICefBrowserCB*)> ask);
    // A declined or cancelled download is over.
    void ForgetDownload(UINT id);

    mutable std::mutex lock_;
    std::weak_ptr<BrowserCore> browser_;
    std::u16string loadingUrl_;
    LoadPlan plan_;
    std::function<void(const std::u16string&, const std::u16string&)> scriptHandler_;
    Look look_;
    std::map<UINT, ComPtr<ICefDownloadItem>> downloads_;
    UINT nextDownloadId_ = 1;
};

// Shows `page` in every browser that loads `url` from now on (an empty page removes it).
void InstallPage(std::u16string url, std::shared_ptr<TestPage> page);
// The page a browser of this component shows (a blank one until it loads something); null for
// anything else.
std::shared_ptr<TestPage> PageOf(ICefBrowser* browser);

}  // namespace browser_testing
