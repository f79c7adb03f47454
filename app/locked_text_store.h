// Named texts that pages and automation clients read and write from any thread: an ordered map
// with a lock of its own, so a store is never held together with another dialog lock.
#pragma once

#include <map>

#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

struct LockedTextStore {
    CCritSec lock;
    std::map<CString, CString> values;  // under the lock, ordered by the names' code units
};
