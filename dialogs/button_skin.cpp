#include "dialogs/button_skin.h"

#include "platform/mfc/afx_types.h"
#include "platform/ui/cursors.h"

namespace {

// Sent to the window that has the mouse captured when the system takes the input away.
constexpr UINT kCancelModeMessage = 0x001F;
// The style bits that hold a button's type and its text alignment within the type.
constexpr DWORD kButtonTypeBits = 0x1F;
// The hot look's pair for the normal and checked looks; the other sets start black.
constexpr ButtonColours kDefaultNormal{0x767676, 0x272727, 0x000000};
constexpr ButtonColours kDefaultNormalHot{0xBDBDBD, 0x272727, 0x000000};
constexpr ButtonColours kDefaultChecked{0x1E85E4, 0x272727, 0x000000};

}  // namespace

CButtonSkin::CButtonSkin() {
    m_colours[kNormal] = kDefaultNormal;
    m_colours[kNormalHot] = kDefaultNormalHot;
    m_colours[kChecked] = kDefaultChecked;
    m_colours[kCheckedHot] = kDefaultChecked;
}

void CButtonSkin::SetCheckState(int state, BOOL redraw) {
    m_checkState = state;
    if (redraw && m_hWnd != nullptr) {
        Invalidate(TRUE);
    }
}

int CButtonSkin::SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) {
    return m_toolTip.Set(m_hWnd, tooltip, text);
}

void CButtonSkin::PreSubclassWindow() {
    const DWORD type = GetStyle() & BS_TYPEMASK;
    m_checkMode = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ? 1 : 0;
    m_autoToggle = type == BS_AUTOCHECKBOX ? 1 : 0;
    ModifyStyle(kButtonTypeBits, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

LRESULT CButtonSkin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    m_toolTip.Relay(m_hWnd, message, wParam, lParam);
    TellOwner(message, wParam, lParam);
    if (message == WM_LBUTTONDBLCLK && m_keepDoubleClicks == 0) {
        message = WM_LBUTTONDOWN;
    }
    switch (message) {
        case BM_SETCHECK:
            m_checkState = static_cast<int>(wParam);
            return 0;
        case BM_GETCHECK:
            return m_checkState;
        case WM_MOUSEMOVE: {
            const LRESULT result = CButton::WindowProc(message, wParam, lParam);
            TrackHover(lParam);
            return result;
        }
        case WM_MOUSELEAVE:
            EndHover(true);
            return 0;
        case WM_KILLFOCUS:
        case kCancelModeMessage: {
            const LRESULT result = CButton::WindowProc(message, wParam, lParam);
            EndHover(false);
            return result;
        }
        case WM_ACTIVATE: {
            const LRESULT result = CButton::WindowProc(message, wParam, lParam);
            if (LOWORD(wParam) == WA_INACTIVE) {
                EndHover(false);
            }
            return result;
        }
        case WM_RBUTTONDOWN:
            ForwardRightClick(wParam, lParam);
            break;
        default:
            break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

// The toggle comes before the parent hears the click, so the parent reads the new state.
BOOL CButtonSkin::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        const WORD code = HIWORD(wParam);
        if (code == BN_CLICKED && m_checkMode != 0 && m_autoToggle != 0) {
            m_checkState = m_checkState == 1 ? 0 : 1;
            Invalidate(TRUE);
        } else if (code == BN_DOUBLECLICKED) {
            Invalidate(TRUE);
        }
        return FALSE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CButtonSkin::TellOwner(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hoverCallback == nullptr) {
        return;
    }
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_CAPTURECHANGED) {
        m_hoverCallback->OnButtonMouseMessage(GetDlgCtrlID(), m_hWnd, message, wParam, lParam);
    } else if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
        m_hoverCallback->OnButtonKeyMessage(GetDlgCtrlID(), m_hWnd, message, wParam, lParam);
    }
}

void CButtonSkin::TrackHover(LPARAM lParam) {
    CPoint point(lParam);
    ClientToScreen(&point);
    if (::WindowFromPoint(point) != m_hWnd) {
        EndHover(true);
        return;
    }
    if (m_hover != 0) {
        return;
    }
    m_hover = 1;
    Invalidate(TRUE);
    if (m_hoverCallback != nullptr) {
        m_hoverCallback->OnButtonHover(GetDlgCtrlID(), m_hWnd);
    }
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
}

void CButtonSkin::EndHover(bool tellOwner) {
    if (m_hover == 0) {
        return;
    }
    m_hover = 0;
    Invalidate(TRUE);
    if (tellOwner && m_hoverCallback != nullptr) {
        m_hoverCallback->OnButtonLeave(GetDlgCtrlID(), m_hWnd);
    }
}

void CButtonSkin::ForwardRightClick(WPARAM wParam, LPARAM lParam) {
    const HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) {
        return;
    }
    POINT point = CPoint(lParam);
    ::MapWindowPoints(m_hWnd, parent, &point, 1);
    ::SendMessageW(parent, WM_RBUTTONDOWN, wParam,
                   MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}
