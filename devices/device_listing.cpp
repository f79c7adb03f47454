#include "devices/device_listing.h"

#include <algorithm>

#include "devices/media_enum.h"

bool CategoryListsDevice(REFGUID category, const CString& displayName) {
    CJXMediaEnum list;
    if (list.Enumerate(category) != S_OK) {
        return false;
    }
    return std::any_of(list.devices.begin(), list.devices.end(), [&](const CJXMediaEnumDev& dev) {
        return dev.disp.CompareNoCase(displayName) == 0;
    });
}
