// Texts handed to callers as task memory (ids, names), which they free with CoTaskMemFree.
#pragma once

#include <string_view>

#include "platform/base/types.h"

namespace haldor::devices {

// A terminated copy of `text` in task memory, or null when out of memory.
WCHAR* TaskMemText(std::u16string_view text);

}  // namespace haldor::devices
