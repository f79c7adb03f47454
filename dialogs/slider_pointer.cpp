#include "dialogs/slider_pointer.h"

#include <algorithm>

#include "platform/controls/trackbar_messages.h"
#include "platform/mfc/afx_types.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"

namespace haldor {

std::optional<int> SliderValueAt(int coordinate, int origin, int span, int minimum, int maximum) {
    if (span <= 0) {
        return std::nullopt;
    }
    const double x = static_cast<double>(coordinate - origin) / span;
    const double value =
        minimum + (static_cast<double>(maximum) + 1 - minimum) * x + (1 - x) * 0.5 - x * 0.5;
    // A point far outside a small control would pass an int's range.
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

void PostSliderScroll(HWND slider, WORD code, int position) {
    const HWND parent = ::GetParent(slider);
    if (parent != nullptr) {
        ::PostMessageW(parent, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                       reinterpret_cast<LPARAM>(slider));
    }
}

bool SliderPointer::Handle(HWND window, Slider& slider, UINT message, LPARAM lParam) {
    const POINT point = CPoint(lParam);
    switch (message) {
        case WM_LBUTTONDOWN:
            m_dragging = 1;
            m_changed = 0;
            ::SetCapture(window);
            ::SetFocus(window);
            if (slider.SetPositionFromPoint(point)) {
                m_changed = 1;
                slider.NotifyScroll(TB_THUMBTRACK);
            }
            return true;
        case WM_MOUSEMOVE:
            if (m_dragging == 0) {
                return false;
            }
            if (slider.SetPositionFromPoint(point)) {
                m_changed = 1;
                slider.NotifyScroll(TB_THUMBTRACK);
            }
            return true;
        case WM_LBUTTONUP:
            if (m_dragging == 0) {
                return false;
            }
            m_dragging = 0;
            ::ReleaseCapture();
            if (slider.SetPositionFromPoint(point)) {
                slider.NotifyScroll(TB_THUMBTRACK);
                m_changed = 1;
            }
            if (m_changed != 0) {
                slider.NotifyScroll(TB_THUMBPOSITION);
                m_changed = 0;
            }
            slider.NotifyScroll(TB_ENDTRACK);
            return true;
        default:
            return false;
    }
}

}  // namespace haldor
