// Device notices: windows register for device-interface arrivals and removals, and get
// WM_DEVICECHANGE when the device catalogue (or a test) raises one. There are no drivers here;
// RaiseDeviceInterfaceChange is the only source of notices.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

struct HDEVNOTIFY__;
using HDEVNOTIFY = HDEVNOTIFY__*;

// RegisterDeviceNotificationW flags.
constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0x00000000;
constexpr DWORD DEVICE_NOTIFY_SERVICE_HANDLE = 0x00000001;
constexpr DWORD DEVICE_NOTIFY_ALL_INTERFACE_CLASSES = 0x00000004;

// WM_DEVICECHANGE events (wParam).
constexpr UINT DBT_DEVNODES_CHANGED = 0x0007;
constexpr UINT DBT_DEVICEARRIVAL = 0x8000;
constexpr UINT DBT_DEVICEREMOVECOMPLETE = 0x8004;

// Broadcast record types.
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 0x00000005;

struct DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};

// The name is a variable-length, terminated array that starts at dbcc_name; dbcc_size counts it.
struct DEV_BROADCAST_DEVICEINTERFACE_W {
    DWORD dbcc_size;
    DWORD dbcc_devicetype;
    DWORD dbcc_reserved;
    GUID dbcc_classguid;
    WCHAR dbcc_name[1];
};

// Registers `recipient` (a window, DEVICE_NOTIFY_WINDOW_HANDLE) for the interface class in the
// DEV_BROADCAST_DEVICEINTERFACE_W that `filter` points to, or for every class with
// DEVICE_NOTIFY_ALL_INTERFACE_CLASSES. Null with ERROR_INVALID_PARAMETER for a bad filter or
// flags, ERROR_INVALID_WINDOW_HANDLE for a recipient that is not a window. A registration ends
// with UnregisterDeviceNotification or with the window.
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags);
// FALSE with ERROR_INVALID_HANDLE for a handle that names no registration.
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

// Sends WM_DEVICECHANGE(event, &DEV_BROADCAST_DEVICEINTERFACE_W) to every window registered for
// `interfaceClass` (or for all classes), each on its own thread (a cross-thread send); returns
// the number of windows told. The record lives only during the send.
int RaiseDeviceInterfaceChange(UINT event, const GUID& interfaceClass, const WCHAR* interfaceName);
