#include "dialogs/slider_vol.h"

#include <algorithm>

#include "platform/controls/trackbar_messages.h"

namespace {

// The static style bits that hold its kind.
constexpr DWORD kStaticTypeBits = 0x1F;

}  // namespace

void CSliderVol::SetRange(int a, int b, BOOL redraw) {
    m_min = std::min(a, b);
    m_max = std::max(a, b);
    if (redraw) {
        Repaint();
    }
}

void CSliderVol::SetPos(int value) {
    m_pos = std::clamp(value, m_min, m_max);
    Repaint();
}

int CSliderVol::GetPos() const {
    return std::clamp(m_pos, m_min, m_max);
}

void CSliderVol::SetLevelRange(int a, int b, int channels, BOOL redraw) {
    m_levelMin = std::min(a, b);
    m_levelMax = std::max(a, b);
    m_levels.assign(static_cast<std::size_t>(std::max(channels, 0)), m_levelMin);
    if (redraw) {
        Repaint();
    }
}

void CSliderVol::SetLevels(const int* values) {
    if (values != nullptr) {
        std::copy_n(values, m_levels.size(), m_levels.begin());
    } else {
        std::fill(m_levels.begin(), m_levels.end(), m_levelMin);
    }
    Repaint();
}

int CSliderVol::SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) {
    return m_toolTip.Set(m_hWnd, tooltip, text);
}

void CSliderVol::PreSubclassWindow() {
    ModifyStyle(kStaticTypeBits, SS_OWNERDRAW | SS_NOTIFY);
    CStatic::PreSubclassWindow();
}

LRESULT CSliderVol::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    m_toolTip.Relay(m_hWnd, message, wParam, lParam);
    if (m_pointer.Handle(m_hWnd, *this, message, lParam)) {
        return 0;
    }
    if (message == WM_RBUTTONDOWN && m_resetOnRightClick != 0) {
        ResetFromRightClick();
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

bool CSliderVol::SetPositionFromPoint(POINT point) {
    RECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int span = width - width % BarPitch() - 1;
    const int origin = client.left + (width - span) / 2;
    const std::optional<int> value = haldor::SliderValueAt(point.x, origin, span, m_min, m_max);
    if (!value || *value == GetPos()) {
        return false;
    }
    // Beyond either end the value stays at the end, but the move still counts as a change.
    m_pos = std::clamp(*value, m_min, m_max);
    Repaint();
    return true;
}

void CSliderVol::Repaint() {
    if (m_hWnd != nullptr) {
        Invalidate(TRUE);
    }
}

// A reset is one whole move: the parent hears the track and the final position, and no end of
// a drag, since none began.
void CSliderVol::ResetFromRightClick() {
    SetPos(m_resetPos);
    NotifyScroll(TB_THUMBTRACK);
    NotifyScroll(TB_THUMBPOSITION);
}

void CSliderVol::NotifyScroll(WORD code) {
    haldor::PostSliderScroll(m_hWnd, code, GetPos());
}
