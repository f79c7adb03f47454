// The trackbar control: a position within a range, moved by keys, drags and clicks, with the
// parent told through WM_HSCROLL / WM_VSCROLL.
#include <algorithm>
#include <set>

#include "platform/controls/common_notifications.h"
#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {
namespace {

constexpr int kDefaultMaximum = 100;
// Without TBM_SETPAGESIZE a page is a fifth of the range.
constexpr int kPagesPerRange = 5;

bool IsTrackKey(WPARAM key) {
    return key == VK_UP || key == VK_LEFT || key == VK_DOWN || key == VK_RIGHT || key == VK_PRIOR ||
           key == VK_NEXT || key == VK_HOME || key == VK_END;
}

class TrackbarModel {
public:
    TrackbarModel(HWND, const CREATESTRUCTW&) {}

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Read(testing::TrackbarState& state) const {
        state.minimum = minimum_;
        state.maximum = maximum_;
        state.position = position_;
        state.ticFrequency = ticFrequency_;
        state.lineSize = lineSize_;
        state.pageSize = PageSize();
        state.dragging = dragging_;
        state.focusRectangleDrawn = focusRectangleDrawn_;
    }

private:
    bool vertical(HWND hwnd) const { return StyleOf(hwnd) & TBS_VERT; }
    int Along(HWND hwnd, POINT point) const { return vertical(hwnd) ? point.y : point.x; }
    int PageSize() const {
        return pageSize_ >= 0 ? pageSize_ : std::max(1, (maximum_ - minimum_) / kPagesPerRange);
    }
    RECT Channel(HWND hwnd) const;
    // The channel as TBM_GETCHANNELRECT gives it: always as if the trackbar lay horizontally, so
    // a vertical one's length runs from left to right, as owners that place by it expect.
    RECT ChannelAnswer(HWND hwnd) const {
        const RECT channel = Channel(hwnd);
        return vertical(hwnd) ? RECT{channel.top, channel.left, channel.bottom, channel.right}
                              : channel;
    }
    int CoordinateOf(HWND hwnd, int position) const;
    int PositionAt(HWND hwnd, int coordinate) const;
    RECT Thumb(HWND hwnd) const;
    void SetRange(HWND hwnd, int minimum, int maximum, bool redraw);
    void SetPosition(HWND hwnd, int position) {
        position = std::clamp(position, minimum_, maximum_);
        if (position != position_) {
            position_ = position;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
    void Notify(HWND hwnd, WORD code) {
        const bool withPosition = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
        NotifyScroll(hwnd, vertical(hwnd), code, withPosition ? position_ : 0);
    }
    LRESULT TicCount(HWND hwnd) const;
    void Paint(HWND hwnd);
    void ButtonDown(HWND hwnd, POINT point);
    void KeyDown(HWND hwnd, WPARAM key);

    bool focusRectangleDrawn_ = false;
    int minimum_ = 0;
    int maximum_ = kDefaultMaximum;
    int position_ = 0;
    int lineSize_ = 1;
    int pageSize_ = -1;
    int ticFrequency_ = 1;
    std::set<int> tics_;
    bool dragging_ = false;  // the thumb follows the pointer
    bool paging_ = false;    // a click beside the thumb waits for its release
    int dragOffset_ = 0;
};

RECT TrackbarModel::Channel(HWND hwnd) const {
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool upright = vertical(hwnd);
    const LONG length = upright ? client.bottom : client.right;
    const LONG across = (upright ? client.right : client.bottom) / 2;
    const LONG start = std::min<LONG>(kTrackbarChannelMargin, length / 2);
    const LONG end = std::max(start, length - kTrackbarChannelMargin);
    const LONG low = across - kTrackbarChannelThickness / 2;
    const LONG high = low + kTrackbarChannelThickness;
    return upright ? RECT{low, start, high, end} : RECT{start, low, end, high};
}

int TrackbarModel::CoordinateOf(HWND hwnd, int position) const {
    const RECT channel = Channel(hwnd);
    const LONG start = vertical(hwnd) ? channel.top : channel.left;
    const LONG length = (vertical(hwnd) ? channel.bottom : channel.right) - start;
    if (maximum_ <= minimum_) {
        return start;
    }
    return static_cast<int>(start + static_cast<long long>(position - minimum_) * length /
                                        (maximum_ - minimum_));
}

int TrackbarModel::PositionAt(HWND hwnd, int coordinate) const {
    const RECT channel = Channel(hwnd);
    const LONG start = vertical(hwnd) ? channel.top : channel.left;
    const LONG length = (vertical(hwnd) ? channel.bottom : channel.right) - start;
    if (length <= 0) {
        return minimum_;
    }
    const long long offset = static_cast<long long>(coordinate - start) * (maximum_ - minimum_);
    // Rounded to the nearest position.
    const long long rounded = (offset >= 0 ? offset + length / 2 : offset - length / 2) / length;
    return static_cast<int>(std::clamp<long long>(minimum_ + rounded, minimum_, maximum_));
}

RECT TrackbarModel::Thumb(HWND hwnd) const {
    RECT client{};
    GetClientRect(hwnd, &client);
    const LONG centre = CoordinateOf(hwnd, position_);
    const LONG first = centre - kTrackbarThumbWidth / 2;
    const LONG last = first + kTrackbarThumbWidth;
    return vertical(hwnd) ? RECT{0, first, client.right, last}
                          : RECT{first, 0, last, client.bottom};
}

void TrackbarModel::SetRange(HWND hwnd, int minimum, int maximum, bool redraw) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
    if (redraw) {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

LRESULT TrackbarModel::TicCount(HWND hwnd) const {
    const DWORD style = StyleOf(hwnd);
    if (style & TBS_NOTICKS) {
        return 0;
    }
    std::set<int> interior;
    for (int tic : tics_) {
        if (tic > minimum_ && tic < maximum_) {
            interior.insert(tic);
        }
    }
    if ((style & TBS_AUTOTICKS) && ticFrequency_ > 0) {
        for (long long tic = static_cast<long long>(minimum_) + ticFrequency_; tic < maximum_;
             tic += ticFrequency_) {
            interior.insert(static_cast<int>(tic));
        }
    }
    return static_cast<LRESULT>(interior.size()) + 2;  // the two ends always have one
}

void TrackbarModel::ButtonDown(HWND hwnd, POINT point) {
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    SetCapture(hwnd);
    const RECT thumb = Thumb(hwnd);
    const int at = Along(hwnd, point);
    if (Contains(thumb, point)) {
        dragging_ = true;
        dragOffset_ = at - CoordinateOf(hwnd, position_);
        return;
    }
    paging_ = true;
    const bool before = at < (vertical(hwnd) ? thumb.top : thumb.left);
    SetPosition(hwnd, position_ + (before ? -PageSize() : PageSize()));
    Notify(hwnd, before ? TB_PAGEUP : TB_PAGEDOWN);
}

void TrackbarModel::KeyDown(HWND hwnd, WPARAM key) {
    WORD code = TB_ENDTRACK;
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            SetPosition(hwnd, position_ - lineSize_);
            code = TB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            SetPosition(hwnd, position_ + lineSize_);
            code = TB_LINEDOWN;
            break;
        case VK_PRIOR:
            SetPosition(hwnd, position_ - PageSize());
            code = TB_PAGEUP;
            break;
        case VK_NEXT:
            SetPosition(hwnd, position_ + PageSize());
            code = TB_PAGEDOWN;
            break;
        case VK_HOME:
            SetPosition(hwnd, minimum_);
            code = TB_TOP;
            break;
        case VK_END:
            SetPosition(hwnd, maximum_);
            code = TB_BOTTOM;
            break;
        default:
            return;
    }
    Notify(hwnd, code);
}

LRESULT TrackbarModel::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto lowWord = static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam)));
    const auto highWord = static_cast<int>(HIWORD(static_cast<DWORD_PTR>(lParam)));
    switch (message) {
        case TBM_GETPOS:
            return position_;
        case TBM_SETPOS:
            SetPosition(hwnd, static_cast<int>(lParam));
            return 0;
        case TBM_GETRANGEMIN:
            return minimum_;
        case TBM_GETRANGEMAX:
            return maximum_;
        case TBM_SETRANGE:
            SetRange(hwnd, lowWord, highWord, wParam != 0);
            return 0;
        case TBM_SETRANGEMIN:
            SetRange(hwnd, static_cast<int>(lParam), std::max(maximum_, static_cast<int>(lParam)),
                     wParam != 0);
            return 0;
        case TBM_SETRANGEMAX:
            SetRange(hwnd, std::min(minimum_, static_cast<int>(lParam)), static_cast<int>(lParam),
                     wParam != 0);
            return 0;
        case TBM_SETTICFREQ:
            ticFrequency_ = static_cast<int>(wParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case TBM_SETTIC:
            if (lParam <= minimum_ || lParam >= maximum_) {
                return FALSE;
            }
            tics_.insert(static_cast<int>(lParam));
            return TRUE;
        case TBM_CLEARTICS:
            tics_.clear();
            return 0;
        case TBM_GETNUMTICS:
            return TicCount(hwnd);
        case TBM_SETPAGESIZE: {
            const int previous = PageSize();
            pageSize_ = std::max(0, static_cast<int>(lParam));
            return previous;
        }
        case TBM_GETPAGESIZE:
            return PageSize();
        case TBM_SETLINESIZE: {
            const int previous = lineSize_;
            lineSize_ = std::max(0, static_cast<int>(lParam));
            return previous;
        }
        case TBM_GETLINESIZE:
            return lineSize_;
        case TBM_GETCHANNELRECT:
        case TBM_GETTHUMBRECT:
            if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
                *rect = message == TBM_GETCHANNELRECT ? ChannelAnswer(hwnd) : Thumb(hwnd);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ButtonDown(hwnd, PointFromLParam(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                const int position =
                    PositionAt(hwnd, Along(hwnd, PointFromLParam(lParam)) - dragOffset_);
                if (position != position_) {
                    SetPosition(hwnd, position);
                    Notify(hwnd, TB_THUMBTRACK);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_ || paging_) {
                const bool dragged = dragging_;
                dragging_ = paging_ = false;
                ReleaseCapture();
                if (dragged) {
                    Notify(hwnd, TB_THUMBPOSITION);
                }
                Notify(hwnd, TB_ENDTRACK);
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != hwnd) {
                dragging_ = paging_ = false;
            }
            return 0;
        case WM_KEYDOWN:
            KeyDown(hwnd, wParam);
            return 0;
        case WM_KEYUP:
            if (IsTrackKey(wParam)) {
                Notify(hwnd, TB_ENDTRACK);
            }
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The background in the parent's colours, the channel and the thumb, and the focus rectangle
// while focused. The parent's custom draw sees the state first and may clear the focus from it.
void TrackbarModel::Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (HBRUSH background = AskParentForColours(hwnd, WM_CTLCOLORSTATIC, dc)) {
        FillRect(dc, &client, background);
    }
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = CDDS_PREPAINT;
    draw.hdc = dc;
    draw.rc = client;
    draw.uItemState = GetFocus() == hwnd ? CDIS_FOCUS : 0;
    const LRESULT answer = NotifyParent(hwnd, draw.hdr, NM_CUSTOMDRAW);
    focusRectangleDrawn_ = false;
    if ((answer & CDRF_SKIPDEFAULT) == 0) {
        const RECT channel = Channel(hwnd);
        const RECT thumb = Thumb(hwnd);
        FrameRect(dc, &channel, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        FillRect(dc, &thumb, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        if ((draw.uItemState & CDIS_FOCUS) != 0) {
            FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            focusRectangleDrawn_ = true;
        }
    }
    EndPaint(hwnd, &paint);
}

}  // namespace

LRESULT TrackbarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<TrackbarModel>(hwnd, message, wParam, lParam);
}

namespace testing {

bool ReadTrackbar(HWND trackbar, TrackbarState& state) {
    return ReadModelState<TrackbarModel>(trackbar, TRACKBAR_CLASS, state);
}

}  // namespace testing
}  // namespace haldor::controls
