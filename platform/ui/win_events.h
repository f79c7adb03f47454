// WinEvents, delivered out of context: the procedure runs on the thread that set the hook,
// inside its message retrieval or wait, after the event happened.
//
// This process raises EVENT_SYSTEM_FOREGROUND from SetForegroundWindow; tests raise others, and
// events of other programs' windows, through ui_testing.h. WINEVENT_SKIPOWNPROCESS drops the
// events about this process's windows.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

struct HWINEVENTHOOK__;
using HWINEVENTHOOK = HWINEVENTHOOK__*;
using WINEVENTPROC = void (*)(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject,
                              LONG idChild, DWORD eventThread, DWORD eventTime);

constexpr DWORD EVENT_MIN = 0x00000001;
constexpr DWORD EVENT_MAX = 0x7FFFFFFF;
constexpr DWORD EVENT_SYSTEM_SOUND = 0x0001;
constexpr DWORD EVENT_SYSTEM_FOREGROUND = 0x0003;
constexpr DWORD EVENT_SYSTEM_SWITCHSTART = 0x0014;
constexpr DWORD EVENT_SYSTEM_SWITCHEND = 0x0015;
constexpr DWORD EVENT_SYSTEM_MINIMIZESTART = 0x0016;
constexpr DWORD EVENT_SYSTEM_MINIMIZEEND = 0x0017;
constexpr DWORD EVENT_SYSTEM_DESKTOPSWITCH = 0x0020;
constexpr DWORD EVENT_OBJECT_CREATE = 0x8000;
constexpr DWORD EVENT_OBJECT_DESTROY = 0x8001;
constexpr DWORD EVENT_OBJECT_SHOW = 0x8002;
constexpr DWORD EVENT_OBJECT_HIDE = 0x8003;
constexpr DWORD EVENT_OBJECT_LOCATIONCHANGE = 0x800B;
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;

constexpr DWORD WINEVENT_OUTOFCONTEXT = 0x0000;
constexpr DWORD WINEVENT_SKIPOWNTHREAD = 0x0001;
constexpr DWORD WINEVENT_SKIPOWNPROCESS = 0x0002;
constexpr DWORD WINEVENT_INCONTEXT = 0x0004;

constexpr LONG OBJID_WINDOW = 0;
constexpr LONG CHILDID_SELF = 0;

// Hooks events from `eventMin` to `eventMax` of process `processId` and thread `threadId` (0 for
// any). Only out-of-context hooks exist here: WINEVENT_INCONTEXT gives null with
// ERROR_INVALID_PARAMETER, as do a null procedure and an empty range.
HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE module, WINEVENTPROC proc,
                              DWORD processId, DWORD threadId, DWORD flags);
BOOL UnhookWinEvent(HWINEVENTHOOK hook);
