// The layouts of the program's own top-level windows: the main dialog and the shell dialog, the
// HTML page that is the program's visible window.
#pragma once

#include "platform/base/types.h"

constexpr UINT kMainDialogTemplate = 102;
constexpr UINT kShellDialogTemplate = 202;
// The shell dialog's window class, so that a second copy of the program can find it.
constexpr const WCHAR* kShellWindowClass = u"HaldorShellMain";

// Registers both templates; idempotent.
void RegisterHaldorDialogTemplates();

// Registers kShellWindowClass as a copy of the dialog class; true when it exists afterwards.
bool RegisterShellWindowClass();
