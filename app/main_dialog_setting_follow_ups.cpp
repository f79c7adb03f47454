// What the dialog does after a setting changes, where menus, outputs, audio graphs or view
// windows take part. The menus, the virtual-camera and audio graphs and the views' preview
// windows come with the dialog's window and its outputs; until those exist there is nothing for
// these to update, and the setting they follow is already stored where the later set-up reads it.
#include "app/main_dialog.h"

void CHaldorDlg::UpdateFpsMenu() {}

void CHaldorDlg::UpdateTransitionMenu() {}

void CHaldorDlg::SetVirtualCameraConnected() {}

void CHaldorDlg::UpdateVirtualCameraMute() {}

void CHaldorDlg::BuildCustomAudioRenderGraph() {}

void CHaldorDlg::UpdateWatermarkOnActiveViews() {}

void CHaldorDlg::UpdateEmptySceneHintOnActiveViews() {}
