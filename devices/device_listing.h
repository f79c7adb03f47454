// Whether the system lists a device now: a fresh snapshot of one device category, searched by the
// device's display name without regard to case, as devices are known everywhere.
#pragma once

#include "platform/base/guid.h"
#include "platform/text/cstring.h"

bool CategoryListsDevice(REFGUID category, const CString& displayName);
