// CSliderVol: a volume slider drawn as a wedge of bars rising from left to right, with a level
// meter of one pixel row per audio channel under it. It keeps its range and position itself; a
// click puts the value where the pointer is and a drag follows it, and a right click can put it
// back to a reset value, all of which its parent hears as scrolls as from a trackbar. The five
// colours come from the skin.
#pragma once

#include <vector>

#include "dialogs/slider_pointer.h"
#include "dialogs/tool_tip_registration.h"
#include "dialogs/tool_tip_target.h"
#include "platform/mfc/static_ctrl.h"

class CSliderVol : public CStatic, public IToolTipCtrl, private haldor::SliderPointer::Slider {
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
    // The wedge of nBars = width / (m_barWidth + 1) bars over the meter rows: bars left of the
    // position in the fill colour (from the mark on, in the mark colour when the mark lies left
    // of the position), the others in the rest colour. An empty range draws the position at the
    // start and an empty meter range rows of no length; a control narrower than one bar pitch
    // draws nothing.
    void DrawItem(DRAWITEMSTRUCT* drawItem) override;

    int m_resetOnRightClick = 0;
    int m_resetPos = 0;
    // The part of the slider between the mark and the position is drawn in m_markFillColour.
    int m_markEnabled = 0;
    int m_markPos = 0;
    int m_barWidth = 5;                // bars stand m_barWidth + 1 pixels apart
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
    haldor::SliderPointer m_pointer;  // the drag under way

protected:
    // The slider paints itself and reports clicks.
    void PreSubclassWindow() override;

private:
    // The distance from one bar to the next; at least 1 whatever the owner set.
    int BarPitch() const { return m_barWidth >= 0 ? m_barWidth + 1 : 1; }
    void Repaint();
    void ResetFromRightClick();
    // The value under the point across the wedge's extent.
    bool SetPositionFromPoint(POINT point) override;
    // WM_HSCROLL to the parent with `code` and the position, as a trackbar reports a drag.
    void NotifyScroll(WORD code) override;

    std::vector<int> m_levels;  // one per channel
    haldor::ToolTipRegistration m_toolTip;
};
