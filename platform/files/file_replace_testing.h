// Test hook of the durable file replacement.
#pragma once

namespace haldor::files::file_replace_testing {

// Called by every replacement once the temporary file is written and synced, just before the
// rename; null (the default) for none. A test stops a child process there to show what a crash
// at that point leaves behind.
void SetBeforeRenameHook(void (*hook)());

}  // namespace haldor::files::file_replace_testing
