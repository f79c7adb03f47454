// Painting outside WM_PAINT, for the immediate redraws controls make when the user presses
// them. Internal to the controls.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/ui_messages.h"

namespace haldor::controls {

// A device context to draw into at once, released at the end of the scope. Windows have no
// pixels of their own here, so it is the display's, which measures but draws nothing.
class ImmediateDc {
public:
    ImmediateDc() : dc_(GetDC(nullptr)) {}
    ~ImmediateDc() {
        if (dc_) {
            ReleaseDC(nullptr, dc_);
        }
    }
    ImmediateDc(const ImmediateDc&) = delete;
    ImmediateDc& operator=(const ImmediateDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace haldor::controls
