// Help and the views' scene panels.
#include "app/main_dialog.h"

void CHaldorDlg::ShowHelp() {}

INT CHaldorDlg::RefreshAllPropsPanels() { return 0; }
