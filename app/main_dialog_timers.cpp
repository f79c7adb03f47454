// The periodic work of the main dialog's timers. Being written.
#include "app/main_dialog.h"

void CHaldorDlg::OnTimer(UINT_PTR timerId) {
    CDialog::OnTimer(timerId);
}
