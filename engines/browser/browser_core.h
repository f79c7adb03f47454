// The state of one browser and the thread its callbacks travel on, shared by the browser object
// the host holds and the test page it shows, so a page outliving its browser stays harmless.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engines/browser/browser_component_testing.h"
#include "engines/browser/component_thread.h"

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

    // Ends delivery: stops the thread (events not yet delivered are dropped) and lets go of the
    // callbacks and the page.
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
    const std::string id_;
    ComponentThread thread_;
};
