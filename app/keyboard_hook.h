// The thread's keyboard hook: every key message the thread retrieves is posted to the
// application's main window as CHaldorDlg::kKeyboardHookMessage (wParam the virtual key, lParam
// the keystroke flags), where the dialog turns it into shortcuts.
//
// The hook procedure cannot tell one installation from another, so the dialogs of a thread
// share one hook: the first acquisition installs it, the last release removes it.
#pragma once

#include "platform/ui/hooks.h"

// The calling thread's hook, installed when it has none; null when the system refuses it.
HHOOK AcquireKeyboardHook();
// Gives back an acquisition of the calling thread; null does nothing.
void ReleaseKeyboardHook(HHOOK hook) noexcept;
