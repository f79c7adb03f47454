#include "devices/control_dlg.h"

#include "dialogs/dialog_tool_tip.h"
#include "items/video_item.h"

CControlDlg::~CControlDlg() = default;

BOOL CControlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    haldor::CreateDialogToolTip(m_toolTip, *this);
    return TRUE;
}

// The dialog's own controls do not exist yet; they fill from m_item when they come.
void CControlDlg::SetCurrentItem(CVideoItem* item) {
    m_item = item;
}
