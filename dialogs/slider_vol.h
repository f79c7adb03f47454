// CSliderVol: a volume slider with a level meter of one row per audio channel under it. It keeps
// its range and position itself; a right click can put it back to a reset value, which its
// parent hears as a scroll like a drag. The five colours come from the skin.
#pragma once

#include <vector>

#include "dialogs/tool_tip_registration.h"
#include "dialogs/tool_tip_target.h"
#include "platform/mfc/static_ctrl.h"

class CSliderVol : public CStatic, public IToolTipCtrl {
public:
    // The bounds in either order; the position is kept as it is and read back clamped.
    void SetRange(int a, int b, BOOL redraw);
    void SetPos(int value);
    int GetPos() const;
    // The meter's bounds in either order and its channel count; every channel starts at the
    // lower bound.
    void SetLevelRange(int a, int b, int channels, BOOL redraw);
    // One level per channel from `values` (as many as there are channels), stored as given;
    // null puts every channel at the lower bound.
    void SetLevels(const int* values);
    const std::vector<int>& Levels() const { return m_levels; }

    int SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) override;
    HWND GetHwnd() override { return m_hWnd; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_resetOnRightClick = 0;
    int m_resetPos = 0;
    // The part of the slider between the mark and the position is drawn in m_markFillColour.
    int m_markEnabled = 0;
    int m_markPos = 0;
    COLORREF m_restColour = 0x000000;  // right of the position
    COLORREF m_fillColour = 0xFFFFFF;  // left of the position
    COLORREF m_markFillColour = 0x80FF80;
    COLORREF m_meterBackColour = 0x000000;
    COLORREF m_meterLineColour = 0xFFFFFF;
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;  // may lie outside the range after SetRange; read it through GetPos
    int m_levelMin = 0;
    int m_levelMax = 0;

protected:
    // The slider paints itself and reports clicks.
    void PreSubclassWindow() override;

private:
    void Repaint();
    void ResetFromRightClick();
    // WM_HSCROLL to the parent with `code` and the position, as a trackbar reports a drag.
    void Notify(WORD code);

    std::vector<int> m_levels;  // one per channel
    haldor::ToolTipRegistration m_toolTip;
};
