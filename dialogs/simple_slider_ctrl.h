// CSimpleSliderCtrl: a trackbar whose value jumps to where the left button goes down and follows
// the pointer while it is held, instead of paging towards it; a right click can put it back to a
// reset value. Its owner hears every change as WM_HSCROLL, also when it stands upright, and uses
// the trackbar's own messages for range and position.
#pragma once

#include "dialogs/slider_pointer.h"
#include "dialogs/tool_tip_registration.h"
#include "dialogs/tool_tip_target.h"
#include "platform/mfc/slider_ctrl.h"

class CSimpleSliderCtrl : public CSliderCtrl,
                          public IToolTipCtrl,
                          private haldor::SliderPointer::Slider {
public:
    int SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) override;
    HWND GetHwnd() override { return m_hWnd; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_resetOnRightClick = 0;
    int m_resetPos = 0;
    haldor::SliderPointer m_pointer;  // the drag under way

private:
    // The value under the point along the channel: the point's y for an upright slider, its x
    // otherwise, against the channel's extent as the trackbar gives it.
    bool SetPositionFromPoint(POINT point) override;
    // WM_HSCROLL to the parent with `code` and the trackbar's position.
    void NotifyScroll(WORD code) override;

    haldor::ToolTipRegistration m_toolTip;
};
