// Test hooks of script plug-in contexts.
#pragma once

#include "control/plugins/global_script_context.h"
#include "platform/kernel/critical_section.h"

namespace haldor::plugins_testing {

// The lock a context's calls into its plug-ins hold, so that a test can see a second caller
// queued behind a running call (critical_section_testing.h).
CCritSec& CallLockOf(CGlobalScriptContext& context);

}  // namespace haldor::plugins_testing
