// The messages shared device graphs and outputs post to the main dialog. Being written.
#include "app/main_dialog.h"

void CHaldorDlg::OnSharedGraphEvent(LPARAM) {}
void CHaldorDlg::OnSharedSourceState(WPARAM, LPARAM) {}
void CHaldorDlg::OnEncoderEvent(LPARAM) {}
void CHaldorDlg::OnVirtualCameraGraphEvent() {}
void CHaldorDlg::OnOutputGraphEvent(LPARAM) {}
void CHaldorDlg::OnReplayVideoEvent(WPARAM, LPARAM) {}
