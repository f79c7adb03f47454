// Device notices: windows register for device-interface arrivals and removals, or for the
// removal of the device behind a file handle, and get WM_DEVICECHANGE when the device catalogue,
// a simulated driver (platform/camdriver) or a test raises one.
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
constexpr UINT DBT_DEVICEQUERYREMOVE = 0x8001;
constexpr UINT DBT_DEVICEREMOVECOMPLETE = 0x8004;

// Broadcast record types.
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 0x00000005;
constexpr DWORD DBT_DEVTYP_HANDLE = 0x00000006;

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

// A file handle's device; in a notice, dbch_hdevnotify is the registration it answers.
struct DEV_BROADCAST_HANDLE {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
    HANDLE dbch_handle;
    HDEVNOTIFY dbch_hdevnotify;
    GUID dbch_eventguid;
    LONG dbch_nameoffset;
    BYTE dbch_data[1];
};

// Registers `recipient` (a window, DEVICE_NOTIFY_WINDOW_HANDLE) for the interface class in the
// DEV_BROADCAST_DEVICEINTERFACE_W that `filter` points to, or for every class with
// DEVICE_NOTIFY_ALL_INTERFACE_CLASSES; or, with a DEV_BROADCAST_HANDLE, for the device that the
// file handle in it was opened on. Null with ERROR_INVALID_PARAMETER for a bad filter or
// flags, ERROR_INVALID_WINDOW_HANDLE for a recipient that is not a window. A registration ends
// with UnregisterDeviceNotification or with the window.
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags);
// FALSE with ERROR_INVALID_HANDLE for a handle that names no registration.
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

// Sends WM_DEVICECHANGE(event, &DEV_BROADCAST_DEVICEINTERFACE_W) to every window registered for
// `interfaceClass` (or for all classes), each on its own thread (a cross-thread send); returns
// the number of windows told. The record lives only during the send.
int RaiseDeviceInterfaceChange(UINT event, const GUID& interfaceClass, const WCHAR* interfaceName);
// Sends WM_DEVICECHANGE(event, &DEV_BROADCAST_HANDLE) to every window registered for `device` (a
// file handle), each with its own registration in the record; returns the number told.
int RaiseDeviceHandleChange(UINT event, HANDLE device);
// Sends WM_DEVICECHANGE(DBT_DEVNODES_CHANGED, 0) once to every window holding a registration
// (the platform tells every top-level window; here only those that asked for notices, whose
// threads serve their messages); returns the number told.
int RaiseDeviceNodesChanged();
