// The scroll-bar control: a range, page and position that the parent moves in answer to the
// WM_HSCROLL / WM_VSCROLL the user's clicks, drags and keys send.
#include <algorithm>

#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/controls/scroll_range.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {
namespace {

// The control's parts along its length.
struct BarLayout {
    int length;
    int arrow;  // each arrow box is as long as the bar is thick
    int thumbStart;
    int thumbLength;
};

class ScrollBarModel {
public:
    ScrollBarModel(HWND, const CREATESTRUCTW&) {}

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool vertical(HWND hwnd) const { return StyleOf(hwnd) & SBS_VERT; }
    int Along(HWND hwnd, POINT point) const { return vertical(hwnd) ? point.y : point.x; }
    BarLayout Layout(HWND hwnd) const;
    int PositionAt(HWND hwnd, int thumbStart) const;
    void Notify(HWND hwnd, WORD code, int position = 0) {
        NotifyScroll(hwnd, vertical(hwnd), code, position);
    }
    void ButtonDown(HWND hwnd, POINT point);
    void KeyDown(HWND hwnd, WPARAM key);

    ScrollRange range_;
    bool tracking_ = false;  // a click waiting for its release
    bool dragging_ = false;  // the thumb is being dragged
    int dragOffset_ = 0;
};

BarLayout ScrollBarModel::Layout(HWND hwnd) const {
    RECT client{};
    GetClientRect(hwnd, &client);
    BarLayout layout{};
    layout.length = vertical(hwnd) ? client.bottom : client.right;
    const int thickness = vertical(hwnd) ? client.right : client.bottom;
    layout.arrow = std::min(thickness, layout.length / 2);
    const int shaft = std::max(0, layout.length - 2 * layout.arrow);
    const long long span = static_cast<long long>(range_.maximum) - range_.minimum + 1;
    long long thumb = range_.page ? shaft * static_cast<long long>(range_.page) / span : thickness;
    layout.thumbLength = static_cast<int>(
        std::clamp<long long>(thumb, std::min(kScrollBarMinimumThumb, shaft), shaft));
    const int travel = shaft - layout.thumbLength;
    const long long positions = range_.HighestPosition() - static_cast<long long>(range_.minimum);
    layout.thumbStart =
        layout.arrow +
        (positions > 0
             ? static_cast<int>((range_.position - static_cast<long long>(range_.minimum)) *
                                travel / positions)
             : 0);
    return layout;
}

int ScrollBarModel::PositionAt(HWND hwnd, int thumbStart) const {
    const BarLayout layout = Layout(hwnd);
    const int travel = layout.length - 2 * layout.arrow - layout.thumbLength;
    const long long positions = range_.HighestPosition() - static_cast<long long>(range_.minimum);
    if (travel <= 0 || positions <= 0) {
        return range_.minimum;
    }
    const long long offset = std::clamp(thumbStart - layout.arrow, 0, travel);
    return range_.Clamp(
        static_cast<int>(range_.minimum + (offset * positions + travel / 2) / travel));
}

void ScrollBarModel::ButtonDown(HWND hwnd, POINT point) {
    const BarLayout layout = Layout(hwnd);
    const int at = Along(hwnd, point);
    SetCapture(hwnd);
    tracking_ = true;
    if (at < layout.arrow) {
        Notify(hwnd, SB_LINEUP);
    } else if (at >= layout.length - layout.arrow) {
        Notify(hwnd, SB_LINEDOWN);
    } else if (at < layout.thumbStart) {
        Notify(hwnd, SB_PAGEUP);
    } else if (at >= layout.thumbStart + layout.thumbLength) {
        Notify(hwnd, SB_PAGEDOWN);
    } else {
        dragging_ = true;
        dragOffset_ = at - layout.thumbStart;
        range_.trackPosition = range_.position;
    }
}

void ScrollBarModel::KeyDown(HWND hwnd, WPARAM key) {
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            Notify(hwnd, SB_LINEUP);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            Notify(hwnd, SB_LINEDOWN);
            break;
        case VK_PRIOR:
            Notify(hwnd, SB_PAGEUP);
            break;
        case VK_NEXT:
            Notify(hwnd, SB_PAGEDOWN);
            break;
        case VK_HOME:
            Notify(hwnd, SB_TOP);
            break;
        case VK_END:
            Notify(hwnd, SB_BOTTOM);
            break;
        default:
            break;
    }
}

bool IsScrollKey(WPARAM key) {
    return key == VK_UP || key == VK_LEFT || key == VK_DOWN || key == VK_RIGHT || key == VK_PRIOR ||
           key == VK_NEXT || key == VK_HOME || key == VK_END;
}

LRESULT ScrollBarModel::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SBM_SETSCROLLINFO: {
            const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (ValidScrollInfo(info)) {
                range_.Apply(*info);
                if (wParam) {
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
            }
            return range_.position;
        }
        case SBM_GETSCROLLINFO: {
            auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!ValidScrollInfo(info)) {
                return FALSE;
            }
            range_.Fill(*info);
            return TRUE;
        }
        case SBM_SETPOS: {
            const int previous = range_.position;
            range_.position = range_.Clamp(static_cast<int>(wParam));
            if (lParam) {
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return previous;
        }
        case SBM_GETPOS:
            return range_.position;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            const int previous = range_.position;
            SCROLLINFO info{sizeof(SCROLLINFO),
                            SIF_RANGE,
                            static_cast<int>(wParam),
                            static_cast<int>(lParam),
                            0,
                            0,
                            0};
            range_.Apply(info);
            if (message == SBM_SETRANGEREDRAW) {
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return previous;
        }
        case SBM_GETRANGE:
            if (auto* minimum = reinterpret_cast<int*>(wParam)) {
                *minimum = range_.minimum;
            }
            if (auto* maximum = reinterpret_cast<int*>(lParam)) {
                *maximum = range_.maximum;
            }
            return 0;
        case SBM_ENABLE_ARROWS:
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ButtonDown(hwnd, PointFromLParam(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                const int position =
                    PositionAt(hwnd, Along(hwnd, PointFromLParam(lParam)) - dragOffset_);
                if (position != range_.trackPosition) {
                    range_.trackPosition = position;
                    Notify(hwnd, SB_THUMBTRACK, position);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (tracking_) {
                tracking_ = false;
                if (dragging_) {
                    dragging_ = false;
                    Notify(hwnd, SB_THUMBPOSITION, range_.trackPosition);
                }
                ReleaseCapture();
                Notify(hwnd, SB_ENDSCROLL);
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != hwnd) {
                tracking_ = dragging_ = false;
            }
            return 0;
        case WM_KEYDOWN:
            KeyDown(hwnd, wParam);
            return 0;
        case WM_KEYUP:
            if (IsScrollKey(wParam)) {
                Notify(hwnd, SB_ENDSCROLL);
            }
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ScrollBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<ScrollBarModel>(hwnd, message, wParam, lParam);
}

}  // namespace haldor::controls
