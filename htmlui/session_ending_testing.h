// Test hook of the process-wide session-ending flag.
#pragma once

namespace haldor::htmlui_testing {

// Lowers the flag again, so that each test starts in a session that is not ending.
void ResetSessionEnding();

}  // namespace haldor::htmlui_testing
