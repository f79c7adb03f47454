// What the process queries read of a process, from the running system or from the fake table of
// process_table_testing.h. Internal to the process functions (processes.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace haldor::kernel {

struct ProcessFacts {
    DWORD id = 0;
    std::optional<std::u16string> imagePath;  // device form; none when the system does not tell
    std::optional<FILETIME> creationTime;
    DWORD parentId = 0;  // 0 when the process has none or the system does not tell
    bool alive = true;
    bool limitedQueryOnly = false;
    bool immersive = false;  // only a fake process is an immersive (store) application here
};

// Whether the fake table stands in for the running system.
bool FakeProcessesActive();
// The ids of the processes, in the table's order or the system's.
std::vector<DWORD> ListProcessIds();
// The facts of a fake process; none for an id the fake table does not hold.
std::optional<ProcessFacts> FindFakeProcess(DWORD id);
// What the running system tells of process `id`: its image and creation time, read when asked.
ProcessFacts ReadSystemProcess(DWORD id);
// The parent of process `id` as the running system or the fake table tells it; 0 when unknown.
DWORD ReadParentProcessId(DWORD id);

}  // namespace haldor::kernel
