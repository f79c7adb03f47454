// Test hooks of the drive table.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace drives_testing {

struct Drive {
    WCHAR letter;  // 'A' to 'Z'
    // What QueryDosDeviceW answers, in order; none makes the query fail as for a drive whose
    // device cannot be read.
    std::vector<std::u16string> targets;
};

// Replaces the whole table. False, with the table unchanged, for a letter outside A-Z, a letter
// given twice or a target holding a NUL.
bool SetDrives(const std::vector<Drive>& drives);
// Back to the default table: C: on "\Device\HarddiskVolume1".
void ResetDrives();

}  // namespace drives_testing
