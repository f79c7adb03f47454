// Where a tracked dialog appears: its first show gives it the placement the user left it in
// (kept under its window name when its window went), then maximizes or minimizes it as its
// flags ask.
#include "app/main_dialog.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_window_flags.h"
#include "platform/ui/system_commands.h"
#include "records/tracked_window_list.h"

void CControlHtmlDlg::CaptureTrackedPlacement() {
    if (m_mainDialog != nullptr) {
        m_mainDialog->m_settings.m_trackedHtmlWindows.Capture(m_windowName, m_hWnd);
    }
}

void CControlHtmlDlg::OnShowWindow(BOOL show, UINT status) {
    CCefDialog::OnShowWindow(show, status);
    if (!show || !m_firstShowPending) {
        return;
    }
    m_firstShowPending = false;
    if (m_trackPlacement && m_mainDialog != nullptr) {
        m_mainDialog->m_settings.m_trackedHtmlWindows.Restore(m_windowName, m_hWnd,
                                                              m_minimumSize.Get());
    }
    // As the system menu's commands, so the window's own handling of them runs.
    if ((m_mode & kHtmlDialogShowMaximizedFlag) != 0) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    }
    if ((m_mode & kHtmlDialogShowMinimizedFlag) != 0) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
}
