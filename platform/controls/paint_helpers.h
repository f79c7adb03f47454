// Painting outside WM_PAINT, for the immediate redraws controls make when the user presses
// them. Internal to the controls.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_dc.h"

namespace haldor::controls {

// A device context of the window's client area to draw into at once, released (and so put
// into the window's surface) at the end of the scope; the display's, which keeps nothing, when
// the window has no DC.
class ImmediateDc {
public:
    explicit ImmediateDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDCEx(hwnd, nullptr, 0)) {
        if (dc_ == nullptr) {
            hwnd_ = nullptr;
            dc_ = GetDC(nullptr);
        }
    }
    ~ImmediateDc() {
        if (dc_) {
            ReleaseDC(hwnd_, dc_);
        }
    }
    ImmediateDc(const ImmediateDc&) = delete;
    ImmediateDc& operator=(const ImmediateDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

}  // namespace haldor::controls
