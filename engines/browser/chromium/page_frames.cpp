#include "engines/browser/chromium/page_frames.h"

#include <utility>

#include "engines/browser/chromium/frame_decode.h"
#include "platform/clock/clock.h"

namespace haldor::chromium {

namespace {

// After this many calm ticks the page is asked only every kCalmStride-th tick.
constexpr unsigned kCalmStride = 4;

}  // namespace

PageFrames::PageFrames(DevToolsConnection& connection, LiveObjectRegistry& registry,
                       std::function<void()> unresponsive)
    : connection_(connection), unresponsive_(std::move(unresponsive)), painting_(registry) {
    pump_ = std::make_unique<FramePump>(registry, [this] { Tick(); });
}

PageFrames::~PageFrames() {
    Stop();
}

void PageFrames::SetSession(std::string sessionId) {
    std::lock_guard hold(lock_);
    sessionId_ = std::move(sessionId);
    asking_ = false;
    takingPictures_ = false;
    hangReported_ = false;
    calmTicks_ = 0;
    lastPicture_.clear();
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
    }
    if (rate == 0) {
        pump_->Pause();
    } else {
        pump_->Run(rate);
    }
}

void PageFrames::Wake() {
    std::lock_guard hold(lock_);
    calmTicks_ = 0;
}

void PageFrames::CountPageCall(int change) {
    std::lock_guard hold(lock_);
    pageCalls_ += change;
    // The page answered while the host held it: its silence until now was no hang.
    askedAt_ = GetTickCount64();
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
    bool withPicture = false;
    bool hung = false;
    {
        std::lock_guard hold(lock_);
        if (stopped_ || sessionId_.empty() || rate_ == 0) {
            return;
        }
        ++tickNumber_;
        const ULONGLONG now = GetTickCount64();
        if (asking_) {
            if (hangReported_ || pageCalls_ != 0 || now - askedAt_ < kUnresponsiveMs) {
                return;
            }
            hangReported_ = true;
            hung = true;
        } else {
            if (takingPictures_) {
                withPicture = true;
            } else if (calmTicks_ >= rate_ && tickNumber_ % kCalmStride != 0) {
                return;
            } else {
                ++calmTicks_;
            }
            asking_ = true;
            askedAt_ = now;
        }
    }
    if (hung) {
        unresponsive_();
    } else {
        Ask(withPicture);
    }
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
    connection_.Send("HeadlessExperimental.beginFrame", std::move(params), session,
                     [weak, withPicture](DevToolsReply reply) {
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
        hangReported_ = false;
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
            if (damage != reply.result.end() && damage->is_boolean() && damage->get<bool>()) {
                takingPictures_ = true;
                calmTicks_ = 0;
                askForPicture = true;
                asking_ = true;
                askedAt_ = GetTickCount64();
            }
        } else {
            auto data = reply.result.find("screenshotData");
            if (data == reply.result.end() || !data->is_string() ||
                data->get_ref<const std::string&>() == lastPicture_) {
                // Nothing new on screen: back to asking whether anything changed.
                takingPictures_ = false;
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
