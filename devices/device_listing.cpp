#include "devices/device_listing.h"

#include "devices/media_enum.h"

bool CategoryListsDevice(REFGUID category, const CString& displayName) {
    CJXMediaEnum list;
    if (list.Enumerate(category) != S_OK) {
        return false;
    }
    return &list.FindByMoniker(displayName) != &list.empty;
}
