// Test hook of the GUID generator (guid_text.h). Test code only.
#pragma once

namespace guid_testing {

// The next `count` GUID requests (CoCreateGuid, UuidCreate) fail with E_FAIL, as when the
// kernel's generator fails; 0 lets them succeed again.
void FailNextGuids(int count);

}  // namespace guid_testing
