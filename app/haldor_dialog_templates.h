// The layouts of the program's windows: the main dialog with its menu bar (its template also
// makes the further views' preview dialogs), the shell dialog (the HTML page that is the
// program's visible window), the preview windows, the HTML dialogs and the empty container an
// automation client's dialog is built in.
#pragma once

#include "platform/base/types.h"

constexpr UINT kMainDialogTemplate = 102;
constexpr WORD kMainMenuResource = 148;
// Where the menu bar's View menu stands, and its resolution, frame-rate and transition lists in
// it.
constexpr int kViewMenuPosition = 1;
constexpr int kResolutionMenuPosition = 0;
constexpr int kFrameRateMenuPosition = 1;
constexpr int kTransitionMenuPosition = 2;
constexpr UINT kShellDialogTemplate = 202;
// The shell dialog's window class, so that a second copy of the program can find it.
constexpr const WCHAR* kShellWindowClass = u"HaldorShellMain";

// Registers every template and the menu bar; idempotent.
void RegisterHaldorDialogTemplates();

// Registers kShellWindowClass as a copy of the dialog class; true when it exists afterwards.
bool RegisterShellWindowClass();
