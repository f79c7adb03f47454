// What the program's own sliders do with the pointer: the value jumps to where the left button
// goes down and follows the pointer while it is held, and every change reaches the owner as a
// posted scroll message, as a trackbar reports a drag. The volume slider and the simple slider
// share it; each places its value from a point in its own way.
#pragma once

#include <optional>

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

namespace haldor {

// The value at `coordinate` along a slider whose extent starts at `origin` and is `span` pixels
// long, for the range `minimum` to `maximum`: the nearest value, with the ends of the extent
// taking the end values. Outside the extent it goes beyond the range; the caller clamps it.
// Nothing for an extent of no length.
std::optional<int> SliderValueAt(int coordinate, int origin, int span, int minimum, int maximum);

// Posts WM_HSCROLL with `code` and `position` to the slider's parent, when it has one: the way
// both sliders report, upright ones too.
void PostSliderScroll(HWND slider, WORD code, int position);

class SliderPointer {
public:
    // What the slider does for the tracking.
    class Slider {
    public:
        // Moves the value to the point (client coordinates); true when it changed.
        virtual bool SetPositionFromPoint(POINT point) = 0;
        // Posts WM_HSCROLL with `code` and the value to the parent.
        virtual void NotifyScroll(WORD code) = 0;

    protected:
        ~Slider() = default;
    };

    // Handles WM_LBUTTONDOWN, and WM_MOUSEMOVE and WM_LBUTTONUP while a drag runs: true when it
    // did, and the control's default processing must not run.
    bool Handle(HWND window, Slider& slider, UINT message, LPARAM lParam);

    BYTE m_dragging = 0;  // the left button went down on the slider; the pointer is captured
    BYTE m_changed = 0;   // the value changed during this drag
};

}  // namespace haldor
