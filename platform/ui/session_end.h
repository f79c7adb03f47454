// The end of the user's session as the top-level windows see it: WM_QUERYENDSESSION to each,
// then WM_ENDSESSION telling whether all of them agreed. Used by the termination signals and by
// the log-off tests inject (ui_testing.h).
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

constexpr LPARAM ENDSESSION_CLOSEAPP = 0x00000001;
constexpr LPARAM ENDSESSION_CRITICAL = 0x40000000;
constexpr LPARAM ENDSESSION_LOGOFF = static_cast<LPARAM>(0x80000000u);

namespace haldor::ui {

// Sends both messages, with `reason` as lParam, to every top-level window of this process (other
// programs' windows are not ours to ask); answers whether all agreed.
bool EndSessionOfTopLevelWindows(LPARAM reason);

}  // namespace haldor::ui
