// Raw-input registrations: which device classes (HID usage page and usage) the program asked
// raw input for, and for which window. No raw input arrives here; the registrations are kept so
// the program and tests can read them back.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

struct RAWINPUTDEVICE {
    USHORT usUsagePage;
    USHORT usUsage;
    DWORD dwFlags;
    HWND hwndTarget;
};

constexpr DWORD RIDEV_REMOVE = 0x00000001;
constexpr DWORD RIDEV_NOLEGACY = 0x00000030;
constexpr DWORD RIDEV_INPUTSINK = 0x00000100;
constexpr DWORD RIDEV_DEVNOTIFY = 0x00002000;

// Adds or replaces the registration of each entry's usage page and usage, or removes it with
// RIDEV_REMOVE (whose target must be null). All entries are checked first, so a bad one changes
// nothing: FALSE with ERROR_INVALID_PARAMETER for a wrong cbSize, a null list, RIDEV_INPUTSINK
// without a target or RIDEV_REMOVE with one, ERROR_INVALID_WINDOW_HANDLE for a stale target.
BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT cbSize);
// With a null list, the count in `*count` and 0. Otherwise the registrations and their number,
// or (UINT)-1 with ERROR_INSUFFICIENT_BUFFER and the count needed when `*count` is too small.
UINT GetRegisteredRawInputDevices(RAWINPUTDEVICE* devices, UINT* count, UINT cbSize);
