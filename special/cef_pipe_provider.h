// A page streamed over a named pipe: a windowless browser whose every frame goes to a client
// process at the other end of the pipe (an overlay inside a game, or an overlay app), which
// sends window messages and control events back.
//
//   CCefPipeProvider --live set--> CCefPipeProviderRenderCB --> CCefPipeProviderConnPipe
//          |                          (browser's frame callback)       |  (pipe, I/O thread)
//          +-----------------------> browser <-------------------------+
//
// The three of the live set refer to each other; dropping the set (Stop, a failed Start, the
// provider's destructor) unregisters the frame callback and cuts the links, so that each goes
// with its last reference. Frames arrive on the browser component's threads, client messages on
// the pipe's I/O thread; each holder takes a reference under its lock and calls out after it.
//
// Messages to the client, headers in UTF-16 as the pipe frames carry them:
//   "frame,W,H"       with W*H*4 bytes, BGRA, rows top-down: each frame the browser paints;
//   "extcmd,NAME"     or "extcmd,NAME,ARGUMENT": what the page asks of the client.
// From the client:
//   "message,MSG,WPARAM,LPARAM"  a window message for the page (5, WM_SIZE, resizes it);
//   "control,A,B"    runs "OnControlEvent('A', 'B');" in the page's main frame.
//
// While no client is connected only the newest frame is kept, and nothing is queued: a client
// that connects gets that frame first, then every new one.
#pragma once

#include <vector>

#include "common/pipes/pipe_connection.h"
#include "engines/browser/browser_component.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CCefPipeProviderConnPipe : public CJXPipesConn {
public:
    CCefPipeProviderConnPipe();
    ~CCefPipeProviderConnPipe() override;

    // The page the client's messages go to; none cuts the link.
    void SetBrowser(ICefBrowser* browser);
    // Keeps `message` as the newest frame and, while a client is connected, queues it. S_OK.
    HRESULT SendFrame(CJXPipesMsg* message);
    // Queues `message` while a client is connected; S_FALSE when none is.
    HRESULT SendWhileConnected(CJXPipesMsg* message);
    // The messages waiting to be written.
    std::size_t QueuedMessages();

    // The client connected: it gets the newest frame before anything else.
    void OnConnect() override;
    void OnDisconnect() override;
    // Client messages; always S_OK, a malformed one is ignored.
    HRESULT OnMessage(const WCHAR* header, const BYTE* payload, UINT length) override;

private:
    ComPtr<ICefBrowser> TakeBrowser();

    CCritSec m_lock;
    ComPtr<ICefBrowser> m_browser;    // under the lock
    ComPtr<CJXPipesMsg> m_lastFrame;  // under the lock
    bool m_connected = false;         // under the lock
};

// The browser's frame callback: each software frame becomes a "frame" message of the
// connection it holds. Frames are written into messages the connection has let go of (a few are
// kept for that), so that a frame costs its one copy and not a fresh allocation whose pages the
// system then maps one by one.
class CCefPipeProviderRenderCB : public ComObject<ICefBrowserRenderCB> {
public:
    // None cuts the link: later frames go nowhere.
    void SetConnection(CCefPipeProviderConnPipe* connection);

    // S_OK whatever becomes of the frame.
    HRESULT OnPaint(const BYTE* pixels, LONG width, LONG height) override;
    HRESULT OnAcceleratedPaint(HANDLE sharedHandle, LONG ignored, LONG width, LONG height) override;

private:
    // The messages kept for frames: the newest, one being written, one to write into.
    static constexpr std::size_t kKeptFrameMessages = 3;

    // A kept message nobody else holds any more, or a new one (kept while there is room);
    // none when out of memory. Under the lock.
    ComPtr<CJXPipesMsg> FreeFrameMessage();

    CCritSec m_lock;
    ComPtr<CCefPipeProviderConnPipe> m_connection;     // under the lock
    std::vector<ComPtr<CJXPipesMsg>> m_frameMessages;  // under the lock
};

// `message` becomes "frame,W,H" with `pixels` (W*H*4 bytes) as its payload; E_INVALIDARG for an
// empty or too large frame, E_OUTOFMEMORY.
HRESULT WriteFrameMessage(CJXPipesMsg& message, const BYTE* pixels, LONG width, LONG height);

class CCefPipeProvider {
public:
    // Who may open the pipe, as the pipe's security modes say (common/pipes/pipe_connect.h):
    // mode 3 names Everyone and the overlay app's package; here only this user's own processes
    // can connect, whatever is asked.
    static constexpr DWORD kDefaultSecurityMode = 3;
    static constexpr const WCHAR* kDefaultCapabilityName =
        u"microsoft.hsaTestCustomCapability_q536wpkpf5cy2";
    static constexpr const WCHAR* kDefaultPackageSid =
        u"S-1-15-2-2815478241-1734072419-3859302108-1042567531-2920438416-3364580219-1803352867";

    CCefPipeProvider() = default;
    // Drops the live set.
    virtual ~CCefPipeProvider();
    CCefPipeProvider(const CCefPipeProvider&) = delete;
    CCefPipeProvider& operator=(const CCefPipeProvider&) = delete;

    // The configuration a browser manager made here is initialised with, when it asks for one.
    virtual CString InitialManagerConfiguration() const { return CString(); }

    // Creates `browser` (none: one of a manager made here) windowless at 320 x 240, with the
    // window flags of its options written in (sixty frames, a zoom of its own), serves `pipeName`
    // for one client at a time and sends it the browser's frames. E_UNEXPECTED while started;
    // otherwise the failure of the first step that fails, and nothing stays started.
    HRESULT Start(const CString& pipeName, ICefBrowser* browser, DWORD optionFlags);
    // Drops the live set: the pipe closes and the browser's frames go nowhere.
    void Stop();
    // A message of `text` alone to a connected client; S_FALSE without one.
    HRESULT SendText(const CString& text);
    // One frame to the client, through the frame callback; S_OK.
    HRESULT SendFrame(const BYTE* pixels, LONG width, LONG height);

    // Copied into the pipe at Start.
    DWORD m_securityMode = kDefaultSecurityMode;
    CString m_capabilityName{kDefaultCapabilityName};
    CString m_packageSid{kDefaultPackageSid};

private:
    struct LiveSet {
        ComPtr<CCefPipeProviderRenderCB> renderCallback;
        ComPtr<CCefPipeProviderConnPipe> connection;
        ComPtr<ICefBrowser> browser;
    };
    // Cuts the links of `set` and lets go of it; call it without the provider lock.
    static void Drop(LiveSet set);
    HRESULT MakeBrowser(ComPtr<ICefBrowser>& browser) const;
    ComPtr<CCefPipeProviderConnPipe> TakeConnection();

    CCritSec m_lock;
    LiveSet m_live;  // under the lock
};
