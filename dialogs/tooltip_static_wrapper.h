// Lets a plain window, such as a label, stand among a dialog's tooltip targets: its window
// answers for control texts, while tooltips are ignored.
#pragma once

#include "dialogs/tool_tip_target.h"

class CTooltipStaticWrapper : public IToolTipCtrl {
public:
    int SetToolTip(CToolTipCtrl*, const WCHAR*) override { return 0; }
    HWND GetHwnd() override { return m_wrappedWindow; }

    HWND m_wrappedWindow = nullptr;  // set by the owner once the window exists
};
