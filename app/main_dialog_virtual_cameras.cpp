// Virtual cameras, camera sharing and the output counters of the dialog.
#include "app/main_dialog.h"

void CHaldorDlg::StopVirtualCameras() noexcept {}

void CHaldorDlg::StopCameraSharing() noexcept {}
