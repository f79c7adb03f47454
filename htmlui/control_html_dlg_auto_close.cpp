// An auto dialog closes itself when the user leaves it: the pointer away from it for more than
// 300 ms, or the window deactivated. Closing hides the window; its creator shows it again.
#include <algorithm>

#include "app/main_dialog.h"
#include "htmlui/control_html_dlg.h"
#include "platform/clock/clock.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// How long the pointer may be away before the dialog closes.
constexpr DWORD kAutoDialogLeaveMs = 300;
// How far inside the window the pointer is brought back.
constexpr LONG kReclaimedPointerInset = 10;

}  // namespace

bool CControlHtmlDlg::MayCloseItself() const {
    return IsWindowVisible() && IsWindowEnabled() && !m_modal && m_busyCount <= 0;
}

bool CControlHtmlDlg::IsOwnWindow(HWND window) const {
    return window != nullptr && (window == m_hWnd || ::GetAncestor(window, GA_ROOT) == m_hWnd);
}

bool CControlHtmlDlg::IsPointerInside() const {
    if (IsOwnWindow(::GetCapture())) {
        return true;
    }
    POINT cursor{};
    return ::GetCursorPos(&cursor) && IsOwnWindow(::WindowFromPoint(cursor));
}

void CControlHtmlDlg::OnTimer(UINT_PTR id) {
    if (id == kAutoDialogTimer) {
        WatchPointer();
    }
    CCefDialog::OnTimer(id);
}

void CControlHtmlDlg::WatchPointer() {
    if (!MayCloseItself() || m_pinned) {
        return;
    }
    if (IsPointerInside()) {
        m_outsideSince.reset();
        return;
    }
    const DWORD now = GetTickCount();
    if (!m_outsideSince) {
        m_outsideSince = now;
        return;
    }
    // Unsigned, so the tick count's wrap does not matter.
    if (now - *m_outsideSince > kAutoDialogLeaveMs) {
        CloseAutoDialog();
    }
}

void CControlHtmlDlg::CloseAutoDialog() {
    m_outsideSince.reset();
    ExecuteScript(u"OnClose();");
    if (m_lockItemsOnReset) {
        // The page keeps its items until it lifts the lock ("LockVideoItemsReset").
        m_resetPending = true;
    } else {
        DetachVideoItems();
        if (m_mainDialog != nullptr) {
            m_mainDialog->UpdateSceneConfig();
        }
    }
    ShowWindow(SW_HIDE);
}

void CControlHtmlDlg::CloseIfDeactivated() {
    if (!m_active && m_isAutoDialog && MayCloseItself()) {
        CloseAutoDialog();
    }
}

void CControlHtmlDlg::ReclaimForeground() {
    if (!m_isAutoDialog) {
        return;
    }
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || IsOwnWindow(::WindowFromPoint(cursor))) {
        return;
    }
    ::SetForegroundWindow(m_hWnd);
    if (m_pinned) {
        return;
    }
    RECT window{};
    GetWindowRect(&window);
    if (cursor.x >= window.left && cursor.x < window.right && cursor.y >= window.top &&
        cursor.y < window.bottom) {
        return;
    }
    // Lower bound last, so that a window narrower than the insets takes its inner left edge.
    const LONG x = std::max(window.left + kReclaimedPointerInset,
                            std::min(cursor.x, window.right - kReclaimedPointerInset));
    const LONG y = std::max(window.top + kReclaimedPointerInset,
                            std::min(cursor.y, window.bottom - kReclaimedPointerInset));
    ::SetCursorPos(x, y);
}
