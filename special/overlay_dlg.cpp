#include "special/overlay_dlg.h"

#include "app/main_dialog.h"
#include "dialogs/layered_popup_template.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

COverlayDlg::COverlayDlg(CHaldorDlg* owner)
    : CDialog(kLayeredPopupTemplate, owner), m_owner(owner) {}

COverlayDlg::~COverlayDlg() {
    if (m_hWnd != nullptr) {
        Detach();
    }
}

HRESULT COverlayDlg::SetTarget(HWND target) {
    m_target = target;
    if (m_hWnd == nullptr) {
        return S_FALSE;
    }
    if (target == nullptr) {
        Detach();
        return S_OK;
    }
    return Attach();
}

BOOL COverlayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_target != nullptr) {
        Attach();
    } else {
        Detach();
    }
    // The game keeps the focus.
    return FALSE;
}

HRESULT COverlayDlg::Attach() {
    RECT client{};
    POINT origin{0, 0};
    if (!::GetClientRect(m_target, &client) || !::ClientToScreen(m_target, &origin)) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, origin.x, origin.y, client.right - client.left,
                   client.bottom - client.top, SWP_NOACTIVATE);
    ShowWindow(m_target == GetForegroundWindow() ? SW_SHOWNOACTIVATE : SW_HIDE);
    return S_OK;
}

void COverlayDlg::Detach() {
    ShowWindow(SW_HIDE);
}
