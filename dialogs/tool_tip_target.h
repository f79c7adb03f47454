// What a dialog needs of a control to give it a tooltip: each of the program's own controls
// registers itself in its tooltip control, so one table of texts can reach every control.
#pragma once

#include "platform/controls/controls.h"

class CToolTipCtrl;

class IToolTipCtrl {
public:
    // Adds or updates the control's tip in `tooltip`; a null or empty text removes it. Returns 0.
    virtual int SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) = 0;
    // The control's window.
    virtual HWND GetHwnd() = 0;

protected:
    ~IToolTipCtrl() = default;
};
