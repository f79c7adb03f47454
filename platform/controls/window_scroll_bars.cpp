// The scroll bars of ordinary windows (SB_HORZ, SB_VERT), kept beside the window table, and
// the SB_CTL forms that speak to scroll-bar controls.
#include <mutex>
#include <unordered_map>

#include "platform/base/hresult.h"
#include "platform/controls/controls.h"
#include "platform/controls/scroll_range.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

using haldor::controls::ScrollRange;

struct WindowBars {
    ScrollRange bars[2];
};

// The default range of a window's own bars.
constexpr int kDefaultWindowRange = 100;
// Entries of destroyed windows are dropped whenever the table grows past this many.
constexpr std::size_t kPurgeThreshold = 256;

class BarTable {
public:
    // Runs `use` on the bar under the lock; false for a stale window.
    template <class Use>
    bool With(HWND hwnd, int bar, Use&& use) {
        if (!IsWindow(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        std::lock_guard lock(mutex_);
        auto [entry, added] = bars_.try_emplace(hwnd);
        if (added) {
            for (ScrollRange& range : entry->second.bars) {
                range.maximum = kDefaultWindowRange;
            }
            PurgeIfLarge();
        }
        use(entry->second.bars[bar]);
        return true;
    }

private:
    void PurgeIfLarge() {
        if (bars_.size() < purgeAt_) {
            return;
        }
        std::erase_if(bars_, [](const auto& entry) { return !IsWindow(entry.first); });
        purgeAt_ = std::max(kPurgeThreshold, bars_.size() * 2);
    }

    std::mutex mutex_;
    std::unordered_map<HWND, WindowBars> bars_;
    std::size_t purgeAt_ = kPurgeThreshold;
};

BarTable& Bars() {
    static BarTable table;
    return table;
}

bool IsWindowBar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!haldor::controls::ValidScrollInfo(info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bar == SB_CTL) {
        return static_cast<int>(
            SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    }
    if (!IsWindowBar(bar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int position = 0;
    Bars().With(hwnd, bar, [&](ScrollRange& range) {
        range.Apply(*info);
        position = range.position;
    });
    if (redraw) {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return position;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!haldor::controls::ValidScrollInfo(info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bar == SB_CTL) {
        return static_cast<BOOL>(
            SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    }
    if (!IsWindowBar(bar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Bars().With(hwnd, bar, [&](ScrollRange& range) { range.Fill(*info); }) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info)) {
        return 0;
    }
    const int previous = info.nPos;
    info.nPos = position;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!minimum || !maximum || !GetScrollInfo(hwnd, bar, &info)) {
        return FALSE;
    }
    *minimum = info.nMin;
    *maximum = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD styles = bar == SB_HORZ   ? WS_HSCROLL
                   : bar == SB_VERT ? WS_VSCROLL
                   : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL)
                                    : 0;
    if (!styles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    style = show ? (style | styles) : (style & ~styles);
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
    return TRUE;
}
