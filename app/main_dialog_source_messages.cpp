// The messages sources and engines post to the main dialog. Being written.
#include "app/main_dialog.h"

void CHaldorDlg::OnItemAddedMessage(WPARAM) {}
void CHaldorDlg::OnNotifyQueueMessage() {}
void CHaldorDlg::OnMeterEvent(LPARAM) {}
void CHaldorDlg::OnSourceGraphEvent(LPARAM) {}
void CHaldorDlg::OnSourceRenderState(WPARAM, LPARAM) {}
void CHaldorDlg::OnAudioEngineEvent() {}
void CHaldorDlg::OnDpiChanged(WPARAM, LPARAM) {}
