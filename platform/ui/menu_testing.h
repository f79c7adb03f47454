// Test hook of the menus: a scripted choice that also looks at the menu while it is shown.
#pragma once

#include <functional>

#include "platform/base/types.h"
#include "platform/ui/menus.h"

namespace haldor::ui::testing {

// As ScriptMenuChoice (ui_testing.h), in the same order with it; `whileShown` runs while the menu
// is up, on the thread that tracks it, before it answers: it sees the menu as the user would,
// with the flags, the point and the owner it was tracked with.
using ShownMenuCheck = std::function<void(HMENU menu, UINT flags, POINT at, HWND owner)>;
void ScriptMenuChoiceSeen(UINT id, ShownMenuCheck whileShown);

}  // namespace haldor::ui::testing
