// A page's frames: with begin-frame control the page paints only when asked. At the browser's
// frame rate the page is asked for a frame without a picture, which tells whether anything
// changed; only then are pictures taken (PNG, with transparency), decoded into BGRA and handed to
// the render callback, until a picture equals the last one. A page with nothing changing costs a
// small question a tick, and after a second of calm two a second.
//
// Once a second the page's own thread is asked for nothing; a question left unanswered for
// kUnresponsiveMs means the page stopped answering (a script that never ends): `unresponsive`
// hears of it once, unless a call of the page is with the host meanwhile, which holds the page
// up on purpose.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engines/browser/browser_component.h"
#include "engines/browser/chromium/browser_process.h"
#include "engines/browser/component_thread.h"
#include "engines/browser/frame_pump.h"
#include "platform/com/com_ptr.h"

namespace haldor::chromium {

// How long a renderer may leave a frame unanswered before it counts as hung, in milliseconds of
// the platform clock.
inline constexpr ULONGLONG kUnresponsiveMs = 5000;

class PageFrames : public std::enable_shared_from_this<PageFrames> {
public:
    using Painter = std::function<HRESULT(const BYTE* pixels, LONG width, LONG height)>;

    // `process` must outlive the frames (the page holds it).
    PageFrames(BrowserProcess& process, LiveObjectRegistry& registry,
               std::function<void()> unresponsive);
    ~PageFrames();
    PageFrames(const PageFrames&) = delete;
    PageFrames& operator=(const PageFrames&) = delete;

    // The session asked for frames; an empty one stops asking (the page has no target).
    void SetSession(std::string sessionId);
    // Decoded pictures go to `painter` on the frames' own thread; none drops them.
    void SetPainter(Painter painter);
    // Frames a second; 0 pauses (a hidden page).
    void Run(UINT rate);
    // Something may have changed (a script ran, input came, the page loaded): ask at the full
    // rate again.
    void Wake();
    // A call of the page is with the host (+1) or came back (-1).
    void CountPageCall(int change);
    // The page's renderer ended: its silence is no hang until a document is shown again.
    void RendererEnded();
    void DocumentShown();
    // Stops asking and painting; no picture is handed on once it returns.
    void Stop();

    // Pictures handed to the painter so far.
    unsigned Delivered() const { return delivered_.load(); }

private:
    void Tick();
    void Probe();
    void Ask(bool withPicture);
    void Answered(bool withPicture, DevToolsReply reply);
    void Paint(std::string encoded);
    // Runs the pump at the full rate, or slower while the page is calm; lock_ held.
    void PaceLocked();

    BrowserProcess& process_;
    std::function<void()> unresponsive_;
    ComponentThread painting_;
    std::unique_ptr<FramePump> pump_;

    std::mutex lock_;  // guards what follows
    std::string sessionId_;
    Painter painter_;
    UINT rate_ = 0;
    bool stopped_ = false;
    bool asking_ = false;  // a question is out
    ULONGLONG askedAt_ = 0;
    bool takingPictures_ = false;  // the page changes: each tick takes a picture
    bool afterPicture_ = false;    // the last question took a picture that showed nothing new
    // Wakes so far, and their count when the question out was asked: a picture asked before a
    // wake may not show what woke the page, so the damage after it is not taken for its redraw.
    unsigned wakes_ = 0;
    unsigned wakesAtAsk_ = 0;
    unsigned calmTicks_ = 0;
    UINT pumpRate_ = 0;  // the pump's pace: rate_, or kCalmRate while calm
    int pageCalls_ = 0;
    bool probing_ = false;    // the page's thread was asked and has not answered yet
    ULONGLONG probedAt_ = 0;  // when it was asked (while probing) or last answered
    bool hangReported_ = false;
    bool rendererEnded_ = false;
    std::string lastPicture_;     // the encoded picture last handed on
    std::string waitingPicture_;  // the newest picture not yet painted
    bool paintQueued_ = false;

    std::atomic<unsigned> delivered_{0};
};

}  // namespace haldor::chromium
