// The commands of the main dialog's native menu. Being written.
#include "app/main_dialog.h"

void CHaldorDlg::OnMenuCommand(UINT) {}
