// What the dialog does after a setting changes, where outputs, audio graphs or view windows take
// part (the menus follow in app/main_dialog_menus.cpp). The virtual-camera and audio graphs and
// the views' preview windows come with the dialog's outputs; until those exist there is nothing
// for these to update, and the setting they follow is already stored where the later set-up
// reads it.
#include "app/main_dialog.h"

void CHaldorDlg::SetVirtualCameraConnected() {}

void CHaldorDlg::UpdateVirtualCameraMute() {}

void CHaldorDlg::BuildCustomAudioRenderGraph() {}

void CHaldorDlg::UpdateWatermarkOnActiveViews() {}

void CHaldorDlg::UpdateEmptySceneHintOnActiveViews() {}
