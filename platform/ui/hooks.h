// Hooks: a thread's keyboard and window-creation hooks, and the low-level keyboard and pointer
// hooks that see every injected event first.
//
// A WH_KEYBOARD hook is called when a key message of any window of its thread is retrieved,
// before it is dispatched; a non-zero answer discards the message. A WH_KEYBOARD_LL or
// WH_MOUSE_LL hook is called on the thread that installed it, inside that thread's message
// retrieval or wait, for each injected event before any window sees it; a non-zero answer
// swallows the event. A WH_CBT hook is called with HCBT_CREATEWND when a window of its thread
// has been made, before the window receives any message (wParam: the window, lParam: a
// CBT_CREATEWNDW); a non-zero answer destroys the window again and its creation fails. This is
// where a framework binds its object to the window so that it sees WM_NCCREATE. A hook procedure
// that throws is reported on standard error and unhooked.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_KEYBOARD = 2;
constexpr int WH_CBT = 5;
constexpr int WH_KEYBOARD_LL = 13;
constexpr int WH_MOUSE_LL = 14;

constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;
constexpr int HCBT_CREATEWND = 3;

constexpr DWORD LLKHF_EXTENDED = 0x01;
constexpr DWORD LLKHF_INJECTED = 0x10;
constexpr DWORD LLKHF_ALTDOWN = 0x20;
constexpr DWORD LLKHF_UP = 0x80;
constexpr DWORD LLMHF_INJECTED = 0x01;

struct CREATESTRUCTW;
struct CBT_CREATEWNDW {
    CREATESTRUCTW* lpcs;
    HWND hwndInsertAfter;
};

struct KBDLLHOOKSTRUCT {
    DWORD vkCode;
    DWORD scanCode;
    DWORD flags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};

struct MSLLHOOKSTRUCT {
    POINT pt;
    DWORD mouseData;
    DWORD flags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};

// Installs a hook. WH_KEYBOARD and WH_CBT take a thread of this process (0: the calling thread);
// the low-level hooks take thread 0 and belong to the calling thread. Null with
// ERROR_INVALID_PARAMETER for another kind, a null procedure or a wrong thread, with
// ERROR_INVALID_THREAD_ID for a thread not of this process.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// FALSE with ERROR_INVALID_HOOK_HANDLE for a hook that is not installed.
BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the event to the next hook of the same chain; 0 when there is none.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
