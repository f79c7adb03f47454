// The main dialog's own window messages: painting, colours, showing, moving, sizing and closing,
// and Enter and Esc. The private messages go through the window procedure instead
// (app/main_dialog_window_proc.cpp).
#include <algorithm>

#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "platform/controls/common_notifications.h"
#include "platform/kernel/threads.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/message_map.h"
#include "platform/module/executable_folder.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/shell_execute.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

BEGIN_MESSAGE_MAP(CHaldorDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_WM_CLOSE()
ON_WM_MOVE()
ON_WM_TIMER()
ON_WM_SIZE()
END_MESSAGE_MAP()

void CHaldorDlg::FireCloseToAutomationClients() {
    if (CHaldorProxy* clients = m_appEventQueue.RegisteredAutomationObject()) {
        clients->Fire_OnClose();
    }
}

void CHaldorDlg::OnOK() {
    if (m_automationProxy == nullptr) {
        CDialog::OnOK();
        PostQuitMessage(0);
    }
}

void CHaldorDlg::OnCancel() {
    if (m_automationProxy == nullptr) {
        CDialog::OnCancel();
        PostQuitMessage(0);
    }
}

void CHaldorDlg::OnClose() {
    if (m_automationProxy != nullptr) {
        FireCloseToAutomationClients();
        ShowWindow(SW_HIDE);
        return;
    }
    // The dialog's default turns the close into Cancel, which ends the program.
    CDialog::OnClose();
}

void CHaldorDlg::OnPaint() {
    if (IsIconic()) {
        // A minimised window shows nowhere on this desktop, so there is no icon to draw; the
        // paint is taken so that it is not asked for again.
        CPaintDC dc(this);
        return;
    }
    CDialog::OnPaint();
}

HCURSOR CHaldorDlg::OnQueryDragIcon() {
    return m_dialogIcon;
}

void CHaldorDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    if (!show || !m_virtualCameraRegistrationPending) {
        return;
    }
    m_virtualCameraRegistrationPending = 0;
    // Every part is quoted so that folders and names with blanks stay one argument each.
    const std::u16string folder = GetExecutableFolder();
    CString file;
    file.Format(u"\"%s\\HaldorSrc.exe\"", folder.c_str());
    CString suffix;
    if (InstanceNumber() != 1) {
        suffix.Format(u" #%d", static_cast<int>(InstanceNumber()));
    }
    CString parameters;
    parameters.Format(u"\"%s\" \"Haldor%s\" %d \"%s\"", m_virtualCameraChannelName.GetString(),
                      suffix.GetString(), static_cast<int>(GetCurrentProcessId()),
                      m_instanceMutex.Name().GetString());
    // A refused elevation or a missing program leaves the camera unregistered; nothing else
    // depends on it, so the answer is not looked at.
    ShellExecuteW(m_hWnd, u"runas", file.GetString(), parameters.GetString(), nullptr, SW_HIDE);
}

HBRUSH CHaldorDlg::OnCtlColor(CDC* dc, CWnd* window, UINT controlType) {
    const HBRUSH base = CDialog::OnCtlColor(dc, window, controlType);
    if (controlType == CTLCOLOR_DLG) {
        // The controls drawn on the background next ask for it.
        ControlBackgroundBrush();
        return DialogBackgroundBrush();
    }
    return SkinCtlColor(base, dc, window, controlType);
}

void CHaldorDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    CHaldorView* programView = m_views.empty() ? nullptr : m_views[0].get();
    CVideoDlg* preview = programView != nullptr ? programView->m_videoDlg.get() : nullptr;
    // The workspace objects carry the preview's screen position; without an engine there are
    // none to rebuild.
    if (preview != nullptr && preview->m_hWnd != nullptr && GetRenderEngine()) {
        preview->RebuildWorkspace();
    }
}

void CHaldorDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    CString client;
    client.Format(u"%d,%d", std::max(cx, 1), std::max(cy, 1));
    SetProperty(u"client", client.GetString(), 255);
}
