// haldorctl's commands, run against the studio an automation client reaches: the studio on
// screen when one is registered as the active object, else a new automation object of the
// program the client connected to.
#pragma once

#include <functional>
#include <string_view>

#include "haldorctl/haldorctl_arguments.h"
#include "platform/automation/automation_client.h"

namespace haldorctl {

// Where a command's output goes. `out` gets whole lines of standard output (an event line as
// soon as the event came), `err` the failure lines. `interrupted` answers whether the user asked
// `events` to stop; it is asked between waits of at most kEventPollMs.
struct Console {
    std::function<void(std::string_view)> out;
    std::function<void(std::string_view)> err;
    std::function<bool()> interrupted;
};

inline constexpr DWORD kEventPollMs = 200;

// The Id of IHaldor's Interface property that hands out the engine object drawing the program
// picture as outputs take it: view 0's watermark layer (its workspace with the watermark and an
// advertisement over it), composed on demand. `grab` takes another Id when given one, such as the
// bare workspace "workspace:0".
inline constexpr std::u16string_view kProgramPictureId = u"workspace_wm:0";

// The program's keys that list its keys and functions, whole or the line of one name.
inline constexpr std::u16string_view kKeyListingKey = u"help:keys";
inline constexpr std::u16string_view kFunctionListingKey = u"help:functions";
// The program's key that lists the property names of a scene item and of its source.
inline constexpr std::u16string_view kItemKeyListingKey = u"help:itemkeys";
inline constexpr std::u16string_view kOneKeyListingKey = u"help:key:";
inline constexpr std::u16string_view kOneFunctionListingKey = u"help:function:";

// The program's key that tells which outputs run.
inline constexpr std::u16string_view kOutputStatusKey = u"recstat";

// The program's lists of the screens and windows, and of the running games, that a scene can
// capture.
inline constexpr std::u16string_view kScreenListKey = u"screenenum";
inline constexpr std::u16string_view kGameListKey = u"gsenum";

// Runs a command other than --help. The exit status: 0 on success, 1 after a failure, which
// went to `err` as a line naming the command and the HRESULT.
int RunCommand(const Command& command, haldor::automation::AutomationClient& client,
               const Console& console);

}  // namespace haldorctl
