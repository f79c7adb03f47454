// The state of one browser and the thread its callbacks travel on, shared by the browser object
// the host holds and the test page it shows, so a page outliving its browser stays harmless.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engines/browser/browser_component_testing.h"
#include "engines/browser/component_thread.h"
#include "engines/browser/frame_pump.h"

class BrowserCore : public std::enable_shared_from_this<BrowserCore> {
public:
    explicit BrowserCore(std::string id);
    ~BrowserCore();
    BrowserCore(const BrowserCore&) = delete;
    BrowserCore& operator=(const BrowserCore&) = delete;

    const std::string& Id() const { return id_; }

    using HostCall = std::function<void(ICefBrowserCB* callback, ICefBrowserRenderCB* render)>;
    // Runs `call` on the component thread with the callbacks held when it runs (taken under the
    // lock, called without it). False once closed.
    bool PostToHost(HostCall call);
    // The same on the calling thread.
    void CallHostHere(const HostCall& call);
    bool WaitIdle(unsigned timeoutMs);

    // Shows the page installed for `url` (or a blank one) in the main frame and posts the load
    // steps. `content` is the page text of LoadString, empty for Navigate.
    void Load(std::u16string url, std::u16string content);

    // True when `frame` is a frame of the page shown; "" is the main frame.
    bool HasFrame(const std::u16string& frame);

    // Windowless frames: from now on `rate` a second while the browser is not hidden.
    void StartFrames(UINT rate);
    // A hidden browser paints nothing; shown again, its frames start a new run.
    void SetHidden(bool hidden);
    // Paints one frame of the page's size, in the page's colour (the background colour until
    // the page sets one), to `render`: through the page's shared texture when the browser is
    // accelerated and the page gave one, else as software pixels. S_FALSE at size 0, E_HANDLE
    // when the texture was released.
    HRESULT PaintFrame(ICefBrowserRenderCB* render);

    // Ends delivery: stops the frames and the thread (events not yet delivered are dropped) and
    // lets go of the callbacks and the page.
    void Close();

    // Guards everything below. Host code and the page are never called while it is held.
    std::mutex lock;
    browser_testing::BrowserSnapshot record;
    ComPtr<ICefBrowserCB> callback;
    ComPtr<ICefBrowserRenderCB> renderCallback;
    std::shared_ptr<browser_testing::TestPage> page;
    std::set<std::u16string> pageFrames;
    // The address a browser opened by a page loads once the host has created it.
    std::u16string openingUrl;

private:
    // Queues one frame on the component thread unless one is still waiting there, so a slow
    // host drops frames instead of piling them up.
    void QueuePaint();

    const std::string id_;
    ComponentThread thread_;
    std::atomic<bool> paintQueued_{false};
    // Made by StartFrames; guarded by `lock`, stopped outside it.
    std::unique_ptr<FramePump> pump_;
};
