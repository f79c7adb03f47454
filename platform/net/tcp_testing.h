// Test hook of the TCP listeners (tcp_listener.h): the other end of a connection. Test code only.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

namespace tcp_testing {

// A connection to `port` on the loopback address, as a handle that waits see signalled once the
// listening side sent data or closed; null when refused.
HANDLE ConnectLoopback(WORD port);

}  // namespace tcp_testing
