// The main dialog's timers: each tick runs the work of its timer id on the window thread, one at
// a time, and every timer message then reaches the default handling, also for ids the dialog
// does not know.
#include "app/main_dialog.h"

void CHaldorDlg::OnTimer(UINT_PTR timerId) {
    switch (timerId) {
        case 101:
            OnMediaTimer();
            break;
        case 102:
            OnSourceGraphsTimer();
            break;
        case 103:
            OnGameSourceListTimer();
            break;
        case 104:
            OnActiveGameTimer();
            break;
        case 105:
            OnDeviceHealthTimer();
            break;
        case 106:
            OnScreenTargetTimer();
            break;
        case 107:
            OnReplayStartTimer();
            break;
        case 108:
            m_rawInputFilter.RemoveRegistrations();
            break;
        default:
            break;
    }
    CDialog::OnTimer(timerId);
}

void CHaldorDlg::OnSourceGraphsTimer() {
    if (m_sourceGraphsDirty != 0) {
        UpdateSourceGraphs(0);
    }
}
