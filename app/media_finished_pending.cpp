// The finish actions of local media belong to the timers' work, which is still to come. Until
// then a finished source goes on from where it stands.
#include "app/main_dialog.h"

void CHaldorDlg::OnMediaFinished(CVideoSource*, INT64&) {}
