// The client of the kernel camera driver: finds the driver's capture interface by the GUID its
// hardware id carries, talks to it through the driver's control codes
// (platform/camdriver/camera_driver_codes.h), and follows its state on a thread of its own, the
// "Driver State Thread", which reports every change to a CVideoDeviceNotify.
//
// The client starts closed. The receiver of OnDriverStarted opens it (Open); removal of the
// device closes it, and its return reports the driver again. Control calls on the persistent
// handle take the client's lock; the state thread reads state and format through short-lived
// handles of its own. Reports are made on the state thread with no lock of the client held.
#pragma once

#include <atomic>
#include <thread>

#include "outputs/video_device_notify.h"
#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

struct HDEVNOTIFY__;
struct HWND__;
using HWND = HWND__*;

class CVideoDriver {
public:
    // `deviceId` null or all zero: the product's driver. `notify` may be null. With a
    // `recipient` window the device notices go to it and the client makes no window of its own.
    // Returns once the state thread has started (or ended).
    CVideoDriver(const GUID* deviceId, CVideoDeviceNotify* notify, HWND recipient);
    // Closes, stops the state thread and waits for it.
    ~CVideoDriver();
    CVideoDriver(const CVideoDriver&) = delete;
    CVideoDriver& operator=(const CVideoDriver&) = delete;

    // Whether the device is open, or can be found and opened now.
    bool IsPresent();
    // Opens the device when closed: registers for its removal, reads its current format and
    // hands it the state and format events (polling every 2000 ms when it refuses them).
    // The last error as an HRESULT (E_FAIL without one) when it cannot be opened.
    HRESULT Open();
    void Close();
    // A new handle on the device (the caller closes it), or null.
    HANDLE FindDevice();

    // Queries on the persistent handle: false, 0 or E_HANDLE while closed.
    bool IsStreaming();
    DWORD GetConsumerProcessId(WORD index);
    // The consumer's image path in drive form into `buffer` (`*length` characters of room).
    // E_POINTER without `length`; E_HANDLE while closed; when the driver reports no path, its
    // error (E_UNEXPECTED without one); without room, the length needed in `*length` and
    // S_FALSE.
    HRESULT GetConsumerImagePath(WORD index, WCHAR* buffer, DWORD* length);

    // Whether the device interface `devicePath` ("@device:pnp:" before it is skipped) belongs
    // to a device whose hardware id carries `deviceId` (null: the product's driver).
    static bool IsDriverDevicePath(const WCHAR* devicePath, const GUID* deviceId);

    // The format read by Open; 640x480 in the driver's RGB32 until then.
    void GetFormat(INT& width, INT& height, DWORD& fourcc);

private:
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunStateThread();
    void FollowDriverState();
    void OnDeviceChange(WPARAM event, LPARAM record);
    bool ControlOnHandle(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                         DWORD* returned);
    void CreateOwnWindow();
    void DestroyOwnWindow();

    const GUID m_deviceId;
    CVideoDeviceNotify* const m_notify;
    const HWND m_recipient;

    CCritSec m_lock;  // guards the device handle, its registration and the format
    HANDLE m_device = nullptr;
    HDEVNOTIFY__* m_deviceNotification = nullptr;
    bool m_eventsRegistered = false;
    DWORD m_fourcc;
    INT m_width = 640;
    INT m_height = 480;

    std::atomic<bool> m_polling{true};
    // The state thread's own.
    HWND m_window = nullptr;
    HDEVNOTIFY__* m_arrivalNotification = nullptr;
    CString m_windowClass;
    BYTE m_present = 0;
    bool m_presenceReported = false;  // a device notice reported m_present

    HANDLE m_stop;
    HANDLE m_started;
    HANDLE m_wake;
    HANDLE m_stateEvent;
    HANDLE m_formatEvent;
    std::thread m_thread;
};
