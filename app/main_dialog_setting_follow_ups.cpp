// What the dialog does after a setting changes, where audio graphs or view windows take part (the
// menus follow in app/main_dialog_menus.cpp; the virtual camera's in
// outputs/virtual_camera_processing.cpp). The audio graphs and the views' preview windows come
// with later parts; until those exist there is nothing for these to update, and the setting they
// follow is already stored where the later set-up reads it.
#include "app/main_dialog.h"

void CHaldorDlg::BuildCustomAudioRenderGraph() {}

void CHaldorDlg::UpdateWatermarkOnActiveViews() {}

void CHaldorDlg::UpdateEmptySceneHintOnActiveViews() {}
