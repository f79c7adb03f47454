#include "engines/browser/chromium/page_frames.h"

#include <algorithm>
#include <utility>

#include "engines/browser/browser_hooks.h"
#include "engines/browser/chromium/frame_decode.h"
#include "platform/clock/clock.h"

namespace haldor::chromium {

namespace {

// A page calm for a second is asked this many times a second: each question costs the browser's
// processes a frame without damage, which at the full rate is most of what a static page costs.
// A change the page makes by itself then shows up to half a second late; scripts, input, loads
// and navigations wake the full rate at once.
constexpr UINT kCalmRate = 2;
// How often the page's own thread is asked whether it still answers, in milliseconds.
constexpr ULONGLONG kProbeEveryMs = 1000;

ULONGLONG UnresponsiveAfter() {
    const unsigned chosen = Hooks().unresponsiveMs.load();
    return chosen != 0 ? chosen : kUnresponsiveMs;
}

}  // namespace

PageFrames::PageFrames(BrowserProcess& process, LiveObjectRegistry& registry,
                       std::function<void()> unresponsive)
    : process_(process), unresponsive_(std::move(unresponsive)), painting_(registry) {
    pump_ = std::make_unique<FramePump>(registry, [this] { Tick(); });
}

PageFrames::~PageFrames() {
    Stop();
}

void PageFrames::SetSession(std::string sessionId) {
    std::lock_guard hold(lock_);
    sessionId_ = std::move(sessionId);
    asking_ = false;
    probing_ = false;
    probedAt_ = GetTickCount64();
    takingPictures_ = false;
    hangReported_ = false;
    calmTicks_ = 0;
    lastPicture_.clear();
    PaceLocked();
}

void PageFrames::SetPainter(Painter painter) {
    std::lock_guard hold(lock_);
    painter_ = std::move(painter);
}

void PageFrames::Run(UINT rate) {
    {
        std::lock_guard hold(lock_);
        if (stopped_) {
            return;
        }
        rate_ = rate;
        calmTicks_ = 0;
        PaceLocked();
    }
}

void PageFrames::Wake() {
    std::lock_guard hold(lock_);
    ++wakes_;
    // What woke the page may show only in the damage the next question reports.
    afterPicture_ = false;
    calmTicks_ = 0;
    PaceLocked();
}

void PageFrames::PaceLocked() {
    const bool calm = !takingPictures_ && calmTicks_ >= rate_;
    const UINT pace = calm ? std::min(kCalmRate, rate_) : rate_;
    if (pace != pumpRate_) {
        pumpRate_ = pace;
        // The pump takes its own lock only briefly and never holds it while ticking, so setting
        // its pace under this lock cannot deadlock with a tick.
        pump_->Run(pace);
    }
}

void PageFrames::CountPageCall(int change) {
    std::lock_guard hold(lock_);
    pageCalls_ += change;
    // The host held the page: its silence until now was no hang.
    probedAt_ = GetTickCount64();
}

void PageFrames::RendererEnded() {
    std::lock_guard hold(lock_);
    rendererEnded_ = true;
    probing_ = false;
    asking_ = false;
    takingPictures_ = false;
    lastPicture_.clear();
}

void PageFrames::DocumentShown() {
    std::lock_guard hold(lock_);
    rendererEnded_ = false;
    probing_ = false;
    hangReported_ = false;
    probedAt_ = GetTickCount64();
    calmTicks_ = 0;
    PaceLocked();
}

void PageFrames::Stop() {
    {
        std::lock_guard hold(lock_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        painter_ = nullptr;
    }
    // The pump only sends questions; it goes first, then the painting thread.
    pump_->Stop();
    painting_.Stop();
}

void PageFrames::Tick() {
    bool ask = false;
    bool withPicture = false;
    bool probe = false;
    bool hung = false;
    {
        std::lock_guard hold(lock_);
        if (stopped_ || sessionId_.empty() || rate_ == 0) {
            return;
        }
        const ULONGLONG now = GetTickCount64();
        if (rendererEnded_) {
            // Nobody runs the page to answer.
        } else if (probing_) {
            if (!hangReported_ && pageCalls_ == 0 && now - probedAt_ >= UnresponsiveAfter()) {
                hangReported_ = true;
                hung = true;
            }
        } else if (now - probedAt_ >= kProbeEveryMs) {
            probing_ = true;
            probedAt_ = now;
            probe = true;
        }
        // A question the browser never answered (its page went away meanwhile) is asked again.
        if (asking_ && now - askedAt_ >= kUnresponsiveMs) {
            asking_ = false;
        }
        if (!asking_) {
            ask = true;
            withPicture = takingPictures_;
            if (!takingPictures_ && calmTicks_ < rate_) {
                ++calmTicks_;
            }
            asking_ = true;
            askedAt_ = now;
            wakesAtAsk_ = wakes_;
        }
        PaceLocked();
    }
    if (hung) {
        unresponsive_();
    }
    if (probe) {
        Probe();
    }
    if (ask) {
        Ask(withPicture);
    }
}

void PageFrames::Probe() {
    std::string session;
    {
        std::lock_guard hold(lock_);
        session = sessionId_;
    }
    // Only the page's own thread answers this; the browser answers frames without it.
    std::weak_ptr<PageFrames> weak = weak_from_this();
    process_.Connection().Send("Runtime.evaluate", {{"expression", "0"}}, session,
                               [weak](DevToolsReply) {
                                   if (auto self = weak.lock()) {
                                       std::lock_guard hold(self->lock_);
                                       self->probing_ = false;
                                       self->hangReported_ = false;
                                       self->probedAt_ = GetTickCount64();
                                   }
                               });
}

void PageFrames::Ask(bool withPicture) {
    std::string session;
    UINT rate;
    {
        std::lock_guard hold(lock_);
        session = sessionId_;
        rate = rate_ == 0 ? 30 : rate_;
    }
    nlohmann::json params = {{"interval", 1000.0 / rate}};
    if (withPicture) {
        params["screenshot"] = {{"format", "png"}, {"optimizeForSpeed", true}};
    }
    std::weak_ptr<PageFrames> weak = weak_from_this();
    process_.BeginFrame(session, std::move(params), [weak, withPicture](DevToolsReply reply) {
        if (auto self = weak.lock()) {
            self->Answered(withPicture, std::move(reply));
        }
    });
}

void PageFrames::Answered(bool withPicture, DevToolsReply reply) {
    std::string picture;
    bool askForPicture = false;
    {
        std::lock_guard hold(lock_);
        asking_ = false;
        if (stopped_) {
            return;
        }
        if (!reply.ok) {
            // No renderer (it crashed, or the page is between documents): calm until it has one.
            takingPictures_ = false;
            return;
        }
        if (!withPicture) {
            const auto damage = reply.result.find("hasDamage");
            // Taking a picture redraws the page, which the next question reports as damage.
            const bool afterPicture = std::exchange(afterPicture_, false);
            if (!afterPicture && damage != reply.result.end() && damage->is_boolean() &&
                damage->get<bool>()) {
                takingPictures_ = true;
                calmTicks_ = 0;
                PaceLocked();
                askForPicture = true;
                asking_ = true;
                askedAt_ = GetTickCount64();
                wakesAtAsk_ = wakes_;
            }
        } else {
            auto data = reply.result.find("screenshotData");
            if (data == reply.result.end() || !data->is_string() ||
                data->get_ref<const std::string&>() == lastPicture_) {
                // Nothing new on screen: back to asking whether anything changed. The damage
                // the picture's redraw reports next is passed over, unless the page was woken
                // since the picture was asked for.
                takingPictures_ = false;
                afterPicture_ = wakesAtAsk_ == wakes_;
            } else {
                lastPicture_ = data->get_ref<const std::string&>();
                picture = std::move(data->get_ref<std::string&>());
            }
        }
    }
    if (askForPicture) {
        // The change is taken at once, not a tick later.
        Ask(true);
    }
    if (!picture.empty()) {
        Paint(std::move(picture));
    }
}

void PageFrames::Paint(std::string encoded) {
    {
        std::lock_guard hold(lock_);
        // A slow host drops frames instead of piling them up: only the newest waits.
        waitingPicture_ = std::move(encoded);
        if (paintQueued_) {
            return;
        }
        paintQueued_ = true;
    }
    std::weak_ptr<PageFrames> weak = weak_from_this();
    const bool queued = painting_.Post([weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        std::string picture;
        Painter painter;
        {
            std::lock_guard hold(self->lock_);
            self->paintQueued_ = false;
            picture = std::move(self->waitingPicture_);
            painter = self->painter_;
        }
        if (!painter) {
            return;
        }
        DecodedFrame frame;
        if (FAILED(DecodeFramePicture(picture, &frame))) {
            return;
        }
        if (SUCCEEDED(painter(frame.pixels.data(), frame.width, frame.height))) {
            ++self->delivered_;
        }
    });
    if (!queued) {
        std::lock_guard hold(lock_);
        paintQueued_ = false;
    }
}

}  // namespace haldor::chromium
