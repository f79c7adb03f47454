// The thread's keyboard hook: every key message the thread retrieves is posted as
// main_dialog_message::kKeyboardHook (wParam the virtual key, lParam the keystroke flags) to the
// windows of the dialogs that acquired it, where each turns it into shortcuts. It goes to the
// dialog's own window, not to the application's main window: in shell mode that is the shell
// dialog, which gives the message a meaning of its own.
//
// The hook procedure cannot tell one installation from another, so the dialogs of a thread
// share one hook: the first acquisition installs it, the last release removes it.
#pragma once

#include "platform/ui/hooks.h"

// The calling thread's hook, installed when it has none, with `dialogWindow` added to the
// windows it posts to; null when the system refuses it (the window is then not added).
HHOOK AcquireKeyboardHook(HWND dialogWindow);
// Gives back the acquisition `dialogWindow` made on the calling thread; a null hook does
// nothing.
void ReleaseKeyboardHook(HHOOK hook, HWND dialogWindow) noexcept;
