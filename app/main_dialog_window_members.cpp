// Audio members, meters, the window-thread members of the dialog and the end of its model.
#include "app/main_dialog.h"

void CHaldorDlg::LoadDialogIcon() {}

void CHaldorDlg::LookUpCompositionAndSeedNoise() {}

void CHaldorDlg::StopAudioWorkers() noexcept {}

void CHaldorDlg::DestroyMainUiHostWindow() noexcept {}

void CHaldorDlg::DeleteSkinBrushes() noexcept {}

void CHaldorDlg::ClearViewScenes() noexcept {}

void CHaldorDlg::EmptyPresentationScenes() noexcept {}

void CHaldorDlg::ReleaseWindowMembers() noexcept {}
