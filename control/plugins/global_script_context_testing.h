// Test hooks of script plug-in contexts.
#pragma once

#include <cstddef>

#include "control/plugins/global_script_context.h"

namespace haldor::plugins_testing {

// Threads waiting to call into the context's plug-ins, so that a test can see a second caller
// queued behind a running call.
std::size_t CallersWaitingFor(CGlobalScriptContext& context);

}  // namespace haldor::plugins_testing
