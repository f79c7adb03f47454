// Test hooks of the system version (system_version.h).
#pragma once

#include "platform/base/types.h"

namespace haldor::kernel::testing {

// GetVersionExW answers these until ResetSystemVersion.
void SetSystemVersion(DWORD major, DWORD minor, DWORD platformId);
void ResetSystemVersion();

}  // namespace haldor::kernel::testing
