// The window messages a page's frames asked to hear of ("OnWindowMessage"). Page calls change
// them from the browser component's threads while the window thread reads them at every
// message, so each operation takes the lock, and readers get a copy to run scripts without it.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class WindowMessageSubscriptions {
public:
    // A page chooses any of four billion message numbers and any frame name: past this many
    // pairs of message and frame, new ones are refused, so no page can grow the map without
    // bound. A page that listens to its window needs a handful.
    static constexpr std::size_t kMaxSubscriptions = 256;

    WindowMessageSubscriptions() = default;
    WindowMessageSubscriptions(const WindowMessageSubscriptions&) = delete;
    WindowMessageSubscriptions& operator=(const WindowMessageSubscriptions&) = delete;

    // Frame names compare whole and with case; the main frame is the empty name. A frame
    // subscribed twice to a message hears of it once. Whether the frame is subscribed
    // afterwards: false only when the pair is new and the limit is reached.
    bool Subscribe(UINT message, const CString& frame);
    // Whether the frame was subscribed to the message.
    bool Unsubscribe(UINT message, const CString& frame);
    // Takes the frame off every message; whether it was subscribed to any.
    bool UnsubscribeEverywhere(const CString& frame);
    // The frames subscribed to `message`, in name order.
    std::vector<CString> FramesFor(UINT message) const;

private:
    mutable CCritSec m_lock;
    std::map<UINT, std::set<CString>> m_frames;  // under m_lock; no empty sets
    std::size_t m_count = 0;                     // pairs in m_frames; under m_lock
};
