#include "dialogs/simple_slider_ctrl.h"

#include "platform/controls/trackbar_messages.h"

int CSimpleSliderCtrl::SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) {
    return m_toolTip.Set(m_hWnd, tooltip, text);
}

LRESULT CSimpleSliderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    m_toolTip.Relay(m_hWnd, message, wParam, lParam);
    if (m_pointer.Handle(m_hWnd, *this, message, lParam)) {
        return 0;
    }
    // A reset is one whole move: the owner hears the track and the final position, and no end
    // of a drag, since none began.
    if (message == WM_RBUTTONDOWN && m_resetOnRightClick != 0) {
        SendMessage(TBM_SETPOS, TRUE, m_resetPos);
        NotifyScroll(TB_THUMBTRACK);
        NotifyScroll(TB_THUMBPOSITION);
    }
    return CSliderCtrl::WindowProc(message, wParam, lParam);
}

bool CSimpleSliderCtrl::SetPositionFromPoint(POINT point) {
    RECT channel{};
    GetChannelRect(&channel);
    const int coordinate = (GetStyle() & TBS_VERT) != 0 ? point.y : point.x;
    const std::optional<int> value = haldor::SliderValueAt(
        coordinate, channel.left, channel.right - channel.left, GetRangeMin(), GetRangeMax());
    if (!value || *value == GetPos()) {
        return false;
    }
    SendMessage(TBM_SETPOS, TRUE, *value);
    return true;
}

void CSimpleSliderCtrl::NotifyScroll(WORD code) {
    haldor::PostSliderScroll(m_hWnd, code, GetPos());
}
