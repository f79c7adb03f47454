// Test hook of the TCP sockets (tcp_listener.h): the other end of a connection. Test code only.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

namespace tcp_testing {

// A connection to `port` of the IPv4 `address` (dotted), as a handle that waits see signalled
// once the listening side sent data or closed, and that ReceiveTcp and SendTcp serve; null when
// refused. The connection blocks on neither side. `from`, when given, is the local address it
// comes from (any of 127.0.0.0/8 stands for another peer of a loopback service).
HANDLE ConnectTcp(const char* address, WORD port, const char* from = nullptr);
// ConnectTcp to the loopback address.
HANDLE ConnectLoopback(WORD port);

// An IPv4 address of this machine that is not a loopback address, dotted; empty when it has
// none.
std::string NonLoopbackAddress();

}  // namespace tcp_testing
