#include "dialogs/main_skinned_dlg.h"

#include "app/main_dialog.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/message_map.h"

BEGIN_MESSAGE_MAP(CMainSkinnedDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH CMainSkinnedDlg::OnCtlColor(CDC* dc, CWnd* window, UINT controlType) {
    const HBRUSH base = CDialog::OnCtlColor(dc, window, controlType);
    return m_mainDialog != nullptr ? m_mainDialog->SkinCtlColor(base, dc, window, controlType)
                                   : base;
}

void CSkinnedPromptDlg::DoDataExchange(CDataExchange* dx) {
    CMainSkinnedDlg::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_okButton);
    DDX_Control(dx, IDCANCEL, m_cancelButton);
}
