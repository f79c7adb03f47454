// Test hooks of the shell-open stand-in (shell_execute.h): the requests it was given.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

namespace haldor::ui::testing {

struct ShellExecuteRequest {
    HWND window;
    std::u16string verb;
    std::u16string file;
    std::u16string parameters;
    std::u16string directory;
    INT show;
};

// The requests made since the last call, oldest first.
std::vector<ShellExecuteRequest> TakeShellExecuteRequests();

// ShellExecuteExW answers success (`started`) or a declined request until changed again.
void SetShellExecuteExStarts(bool started);

}  // namespace haldor::ui::testing
