// Device interfaces and the files opened on them: the stand-in for the device manager's list of
// present interfaces (each with its class, its path and the hardware ids of its device), for
// opening an interface by its path and for the control calls its driver answers.
//
// No kernel drivers exist here. A simulated driver (such as platform/camdriver) adds its
// interfaces with a DeviceDriver object that answers the control codes; a handle opened on an
// interface keeps answering until the interface is removed, then fails with
// ERROR_DEVICE_NOT_CONNECTED.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/types.h"

// Overlapped calls are not offered; the type only keeps the signature.
struct OVERLAPPED;

constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;

// Access asking for whatever the object grants.
constexpr DWORD MAXIMUM_ALLOWED = 0x02000000;

// Control code parts.
constexpr DWORD METHOD_BUFFERED = 0;
constexpr DWORD FILE_ANY_ACCESS = 0;
constexpr DWORD FILE_READ_ACCESS = 1;
constexpr DWORD FILE_WRITE_ACCESS = 2;

constexpr DWORD CTL_CODE(DWORD deviceType, DWORD function, DWORD method, DWORD access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

// Sends a control code to the driver of the device `device` was opened on. The driver's answer
// bytes go to `out` (at most `outSize`) and their count to `returned`. FALSE with the last error
// set: ERROR_INVALID_HANDLE for a handle that is no device file, ERROR_INVALID_PARAMETER for an
// overlapped call or sizes without buffers, ERROR_DEVICE_NOT_CONNECTED once the device is gone,
// or the driver's own error.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, OVERLAPPED* overlapped);

namespace haldor::devio {

// What a simulated driver answers. Called without any lock of this facility held, on the
// calling thread.
class DeviceDriver {
public:
    virtual ~DeviceDriver() = default;
    // A Win32 error; ERROR_SUCCESS with `*returned` set to the bytes written to `out`.
    virtual DWORD Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                          DWORD* returned) = 0;
};

struct DeviceInterface {
    GUID interfaceClass{};
    // The interface path ("\\?\root#image#0000#{65e8773d-...}\global"), as CreateFileW takes it.
    std::u16string path;
    // The device's hardware ids, the first being the most specific.
    std::vector<std::u16string> hardwareIds;
};

// The present interfaces of `interfaceClass`, in the order they were added.
std::vector<DeviceInterface> PresentDeviceInterfaces(const GUID& interfaceClass);
// The present interface whose path is `path`, compared without regard to case.
std::optional<DeviceInterface> FindDeviceInterface(std::u16string_view path);

// Whether `path` names a device interface ("\\?\" and more); such paths are opened here.
bool IsDeviceInterfacePath(const WCHAR* path);
// Opens a file on the present interface `path`: a handle, or null with ERROR_FILE_NOT_FOUND when
// no such interface is present. Sharing is not enforced: drivers here serve any number of files.
HANDLE OpenDeviceInterface(const WCHAR* path);

// Adds an interface served by `driver`; false (nothing added) when its path is already present.
bool AddDeviceInterface(DeviceInterface device, std::shared_ptr<DeviceDriver> driver);
// Removes the interface `path`; the handles still open on it, which then fail every call.
std::vector<HANDLE> RemoveDeviceInterface(std::u16string_view path);

}  // namespace haldor::devio
