// Game control, the in-game overlay, the hooks and raw input of the dialog.
#include "app/main_dialog.h"

void CHaldorDlg::RemoveForegroundHook() noexcept {}

void CHaldorDlg::StopGameHookThreads() noexcept {}

void CHaldorDlg::AddKeyboardRawInputRequest() {}
