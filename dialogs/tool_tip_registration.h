// How the program's own controls stand in a dialog's tooltip control. Each control is its own
// tool, named by its window and owned by its parent; the tooltip does not subclass it, so the
// control relays its own mouse moves. Skinned buttons and volume sliders share this.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

class CToolTipCtrl;

namespace haldor {

class ToolTipRegistration {
public:
    // A null or empty text, or another tooltip than the one the control is registered in,
    // first takes the control's tool out of that one. A text then replaces the tip where the
    // control is still registered, or adds the control as a new tool of `tooltip`. Returns 0.
    int Set(HWND control, CToolTipCtrl* tooltip, const WCHAR* text);
    // WM_MOUSEMOVE and WM_MOUSELEAVE of `control` reach the tooltip it is registered in.
    void Relay(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const;

    CToolTipCtrl* Tooltip() const { return m_toolTip; }

private:
    CToolTipCtrl* m_toolTip = nullptr;  // not owned: the dialog's tooltip control
};

}  // namespace haldor
