// Test hooks of the process token (process_token.h): tests that run as root and tests that do
// not both need to see either answer.
#pragma once

#include <optional>

namespace haldor::kernel::testing {

// IsProcessAdministrator answers `member` until it is reset with no value.
void SetProcessAdministratorOverride(std::optional<bool> member);

}  // namespace haldor::kernel::testing
