// Test hooks of the process list: fake processes in place of the running system's.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace process_testing {

struct FakeProcess {
    DWORD id = 0;
    // In device form, as K32GetProcessImageFileNameW answers it; empty: the path is not told.
    std::u16string imagePath;
    FILETIME creationTime{};
    // The process that started it, as a process snapshot lists it; 0 for none.
    DWORD parentId = 0;
    // An ended process stays listed and can be opened, as one whose handles are still held.
    bool alive = true;
    // The process grants PROCESS_QUERY_LIMITED_INFORMATION but not PROCESS_QUERY_INFORMATION.
    bool limitedQueryOnly = false;
    // The process is an immersive (store) application.
    bool immersive = false;
};

// From now on these are the only processes, in this order. A handle opened on a fake process
// keeps the facts it was opened with. Ids 0 and above 2^31 - 1 are never listed.
void SetFakeProcesses(std::vector<FakeProcess> processes);
// Back to the running system's processes.
void ResetProcesses();

}  // namespace process_testing
