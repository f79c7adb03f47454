#include "devices/control_dlg.h"

#include "dialogs/dialog_tool_tip.h"

BOOL CControlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    haldor::CreateDialogToolTip(m_toolTip, *this);
    return TRUE;
}
