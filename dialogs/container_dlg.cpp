#include "dialogs/container_dlg.h"

BOOL CContainerDlg::CreateEmpty(CWnd* parent) {
    return CDialog::Create(kContainerDialogTemplate, parent);
}
