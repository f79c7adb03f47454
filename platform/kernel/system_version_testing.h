// Test hooks of the system version (system_version.h).
#pragma once

#include "platform/base/types.h"

namespace haldor::kernel::testing {

// GetVersionExW answers these, and GetUserDefaultLangID this language, until
// ResetSystemVersion.
void SetSystemVersion(DWORD major, DWORD minor, DWORD platformId);
void SetUserDefaultLanguage(WORD language);
void ResetSystemVersion();

}  // namespace haldor::kernel::testing
