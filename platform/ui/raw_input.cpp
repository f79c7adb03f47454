#include "platform/ui/raw_input.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/window_functions.h"

namespace {

struct Registrations {
    std::mutex mutex;
    std::vector<RAWINPUTDEVICE> devices;
};

Registrations& TheRegistrations() {
    static auto* registrations = new Registrations;
    return *registrations;
}

DWORD CheckEntry(const RAWINPUTDEVICE& device) {
    const bool remove = (device.dwFlags & RIDEV_REMOVE) != 0;
    if ((remove && device.hwndTarget) ||
        ((device.dwFlags & RIDEV_INPUTSINK) && !device.hwndTarget)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (device.hwndTarget && !IsWindow(device.hwndTarget)) {
        return ERROR_INVALID_WINDOW_HANDLE;
    }
    return ERROR_SUCCESS;
}

bool SameUsage(const RAWINPUTDEVICE& a, const RAWINPUTDEVICE& b) {
    return a.usUsagePage == b.usUsagePage && a.usUsage == b.usUsage;
}

}  // namespace

BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT cbSize) {
    if (!devices || count == 0 || cbSize != sizeof(RAWINPUTDEVICE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT i = 0; i < count; ++i) {
        if (DWORD error = CheckEntry(devices[i]); error != ERROR_SUCCESS) {
            SetLastError(error);
            return FALSE;
        }
    }
    Registrations& registrations = TheRegistrations();
    std::lock_guard lock(registrations.mutex);
    for (UINT i = 0; i < count; ++i) {
        const RAWINPUTDEVICE& device = devices[i];
        std::erase_if(registrations.devices,
                      [&device](const RAWINPUTDEVICE& known) { return SameUsage(known, device); });
        if (!(device.dwFlags & RIDEV_REMOVE)) {
            registrations.devices.push_back(device);
        }
    }
    return TRUE;
}

UINT GetRegisteredRawInputDevices(RAWINPUTDEVICE* devices, UINT* count, UINT cbSize) {
    constexpr UINT kFailed = static_cast<UINT>(-1);
    if (!count || cbSize != sizeof(RAWINPUTDEVICE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    Registrations& registrations = TheRegistrations();
    std::lock_guard lock(registrations.mutex);
    const auto known = static_cast<UINT>(registrations.devices.size());
    if (!devices) {
        *count = known;
        return 0;
    }
    if (*count < known) {
        *count = known;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return kFailed;
    }
    std::copy(registrations.devices.begin(), registrations.devices.end(), devices);
    return known;
}
