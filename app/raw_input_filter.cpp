#include "app/raw_input_filter.h"

#include <algorithm>

void RawInputFilter::Add(const RAWINPUTDEVICE& device) {
    const auto sameClass = [&device](const RAWINPUTDEVICE& listed) {
        return listed.usUsagePage == device.usUsagePage && listed.usUsage == device.usUsage;
    };
    if (auto found = std::find_if(removals.begin(), removals.end(), sameClass);
        found != removals.end()) {
        *found = device;
        return;
    }
    removals.push_back(device);
}

void RawInputFilter::RemoveRegistrations() {
    CAutoLock hold(&lock);
    constexpr UINT kDeviceSize = sizeof(RAWINPUTDEVICE);
    UINT reported = 0;
    if (GetRegisteredRawInputDevices(nullptr, &reported, kDeviceSize) != 0 || reported == 0) {
        return;
    }
    scratch.resize(reported);
    UINT capacity = reported;
    const UINT returned = GetRegisteredRawInputDevices(scratch.data(), &capacity, kDeviceSize);
    if (returned == static_cast<UINT>(-1)) {
        return;
    }
    const UINT count = std::min(returned, reported);
    for (UINT index = 0; index < count; ++index) {
        const RAWINPUTDEVICE& registered = scratch[index];
        for (const RAWINPUTDEVICE& removal : removals) {
            if (registered.usUsagePage == removal.usUsagePage &&
                registered.usUsage == removal.usUsage) {
                const RAWINPUTDEVICE remove{removal.usUsagePage, removal.usUsage, RIDEV_REMOVE,
                                            nullptr};
                RegisterRawInputDevices(&remove, 1, kDeviceSize);
            }
        }
    }
}
