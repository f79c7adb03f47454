// The frames of a page that asked to hear of something (its closing, say). Page calls add and
// remove frames from the browser component's threads while the window thread reads them, so
// each operation takes the set's lock, and readers get a copy to run their scripts without it.
#pragma once

#include <set>
#include <vector>

#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class PageFrameSet {
public:
    PageFrameSet() = default;
    PageFrameSet(const PageFrameSet&) = delete;
    PageFrameSet& operator=(const PageFrameSet&) = delete;

    // Frame names compare whole and with case; the main frame is the empty name. Adding a
    // frame twice keeps it once.
    void Add(const CString& frame);
    void Remove(const CString& frame);
    // The frames in name order.
    std::vector<CString> Frames() const;

private:
    mutable CCritSec m_lock;
    std::set<CString> m_frames;  // under m_lock
};
