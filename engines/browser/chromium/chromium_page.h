// One browser of the component on the real browser: a page target of the browser process and
// its DevTools session. What the page does comes in on the connection's reading thread and is
// told to the host on the page's own thread, in the order it happened; the host's calls only
// send commands and never wait for the page, so a page that hangs holds up nothing of the host.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engines/browser/browser_component.h"
#include "engines/browser/browser_configuration.h"
#include "engines/browser/chromium/browser_process.h"
#include "engines/browser/chromium/page_downloads.h"
#include "engines/browser/chromium/page_frames.h"
#include "engines/browser/chromium/windows_input.h"
#include "engines/browser/component_thread.h"
#include "platform/com/com_ptr.h"

namespace haldor::chromium {

class ChromiumPage : public DevToolsListener,
                     public TargetListener,
                     public std::enable_shared_from_this<ChromiumPage> {
public:
    explicit ChromiumPage(std::shared_ptr<BrowserProcess> process);
    ~ChromiumPage() override;

    // A page the browser opened for another page's window: its target, attached and held before
    // its first document.
    void TakeOpenedTarget(BrowserProcess::PageTarget target);

    // Makes (or, for an opened window, takes) the target and sets it up as `settings` say; the
    // page then runs. E_FAIL when the browser process cannot give a page.
    HRESULT Create(const BrowserSettings& settings, HWND window);
    bool Created() const;

    void SetCallback(ComPtr<ICefBrowserCB> callback);
    void SetRenderCallback(ComPtr<ICefBrowserRenderCB> callback);

    void Navigate(const std::u16string& url);
    void LoadString(const std::u16string& baseUrl, const std::u16string& text);
    void Resize(LONG width, LONG height);
    // Input the host forwards to a windowless page.
    void Input(UINT message, WPARAM wParam, LPARAM lParam);
    // Input that reached the page's own window: keys go to the host first, which may take them.
    void WindowInput(UINT message, WPARAM wParam, LPARAM lParam);
    // False for a frame the page does not have ("" is the main frame).
    bool RunScript(const std::u16string& script, const std::u16string& frame);
    DWORD RenderProcessId() const;
    void SetZoom(float zoom);
    float Zoom() const;
    void SetHidden(bool hidden);
    void SendProcessMessage(const std::u16string& name, const std::u16string& subName,
                            const std::vector<std::u16string>& arguments);
    HWND Window() const;

    // Pictures painted so far.
    unsigned FramesDelivered() const;

    // Ends the page: its target is closed, nothing more reaches the host.
    void Close();

    void OnDevToolsEvent(const std::string& method, nlohmann::json params) override;
    void OnConnectionLost() override;
    void OnTargetEvent(const std::string& method, const nlohmann::json& params) override;
    bool HasFrame(const std::string& frameId) override;

private:
    struct Frame {
        std::string parentId;
        std::u16string name;
        std::u16string url;
        UINT64 number = 0;
        long long contextId = 0;  // the frame's main script world; 0 before it has one
        // That world's origin as the browser names it (an inherited one for srcdoc and
        // about:blank documents, which only the browser knows); empty while it has none.
        std::string origin;
    };

    using HostCall = std::function<void(ICefBrowserCB* callback)>;
    // Runs `call` on the page's thread with the callback held then.
    void TellHost(HostCall call);
    void Send(std::string_view method, nlohmann::json params, ReplyHandler handler = {});
    std::string Session() const;

    void SetUpSession(const std::string& sessionId);
    void ApplyViewSize();
    void LoadAddress(const std::u16string& url);
    // Asks the host for its functions and puts them before every document from now on, in place
    // of those put in before.
    void PutInFunctions(ICefBrowserCB* callback);
    void HandleEvent(const std::string& method, const nlohmann::json& params);
    void FrameNavigated(const nlohmann::json& frame);
    void ContextCreated(const nlohmann::json& context);
    void TitleReported(const nlohmann::json& params);
    void ConsoleMessage(const std::string& method, const nlohmann::json& params);
    void RendererEnded(const std::string& status);
    void Unresponsive();
    void WindowOpened(const nlohmann::json& params);
    // A request the page makes, held by the browser until it is answered here: a call of a
    // host function, the text LoadString gave, a resource the host serves, or none of these
    // (it goes on to the network). In chromium_page_requests.cpp.
    void RequestPaused(const nlohmann::json& params);
    void AnswerPageCall(const std::string& requestId, const std::string& frameId,
                        const nlohmann::json& request);
    void Fulfil(const std::string& requestId, int status, const std::string& type,
                const std::string& body);
    void FindRenderer();
    void Painted(const BYTE* pixels, LONG width, LONG height);
    std::u16string FrameName(const std::string& frameId) const;
    // The name the host knows a frame by: its own, or for a subframe without one a name made
    // from its number, so that answers reach the frame that asked and never the main one.
    static std::u16string NameOf(const Frame& frame);

    std::shared_ptr<BrowserProcess> process_;
    ComponentThread host_;
    std::shared_ptr<PageFrames> capture_;
    std::unique_ptr<PageDownloads> downloads_;

    mutable std::mutex lock_;  // guards what follows; never held while the host is called
    BrowserProcess::PageTarget target_;
    bool created_ = false;
    bool closed_ = false;
    BrowserSettings settings_;
    HWND window_ = nullptr;
    float zoom_ = 1.0f;
    bool hidden_ = false;
    ComPtr<ICefBrowserCB> callback_;
    ComPtr<ICefBrowserRenderCB> render_;
    std::u16string url_;
    std::u16string title_;
    // The text LoadString gave, served when the main frame asks for its address.
    std::string loadedAddress_;
    std::string loadedText_;
    std::string functionsScriptId_;
    std::map<std::string, Frame> frames_;  // by the browser's frame id
    UINT64 nextFrameNumber_ = 1;
    std::deque<std::pair<std::u16string, std::u16string>> windowsOpening_;  // address, name
    pid_t renderer_ = 0;
    InputState inputState_;
    unsigned consoleLinesLogged_ = 0;
};

}  // namespace haldor::chromium
