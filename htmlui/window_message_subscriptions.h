// The window messages a page's frames asked to hear of ("OnWindowMessage"). Page calls change
// them from the browser component's threads while the window thread reads them at every
// message, so each operation takes the lock, and readers get a copy to run scripts without it.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class WindowMessageSubscriptions {
public:
    WindowMessageSubscriptions() = default;
    WindowMessageSubscriptions(const WindowMessageSubscriptions&) = delete;
    WindowMessageSubscriptions& operator=(const WindowMessageSubscriptions&) = delete;

    // Frame names compare whole and with case; the main frame is the empty name. A frame
    // subscribed twice to a message hears of it once.
    void Subscribe(UINT message, const CString& frame);
    void Unsubscribe(UINT message, const CString& frame);
    // The frames subscribed to `message`, in name order.
    std::vector<CString> FramesFor(UINT message) const;

private:
    mutable CCritSec m_lock;
    std::map<UINT, std::set<CString>> m_frames;  // under m_lock; no empty sets
};
