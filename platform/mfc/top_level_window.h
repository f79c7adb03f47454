// The window family a window belongs to, named by its top-level window.
#pragma once

#include "platform/base/types.h"

namespace haldor::mfc {

// The top-level window above `hwnd` through parents and owners; `hwnd` for a top-level window
// without an owner.
HWND TopLevelOf(HWND hwnd);

}  // namespace haldor::mfc
