// Calling hook chains from message retrieval and input injection. Internal to the window
// facility.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/hooks.h"

namespace haldor::ui {

// Runs the calling thread's chain of the thread hook `idHook` (WH_KEYBOARD, WH_CBT); 0 when it
// has none.
LRESULT CallThreadHooks(int idHook, int code, WPARAM wParam, LPARAM lParam);
// Runs the low-level chain `idHook` for one injected event; true when a hook swallowed it.
bool CallLowLevelHooks(int idHook, WPARAM message, const KBDLLHOOKSTRUCT* key,
                       const MSLLHOOKSTRUCT* pointer);

// Queues a WinEvent about `hwnd` of process `processId` and thread `threadId` to every WinEvent
// hook that wants it (win_events.h).
void RaiseWinEvent(DWORD event, HWND hwnd, DWORD processId, DWORD threadId);

// Removes the hooks and WinEvent hooks an ending thread installed.
void ForgetHooksOfThread(DWORD threadId);
void ForgetWinEventHooksOfThread(DWORD threadId);

}  // namespace haldor::ui
