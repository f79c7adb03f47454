// The program's own per-user registry key, where its settings live: tests seed it before the
// program reads it and read back what the program wrote. Test code only.
#pragma once

#include "platform/base/types.h"

inline constexpr const WCHAR* kProductKey = u"SOFTWARE\\Ostrel\\Haldor";
