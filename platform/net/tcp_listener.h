// Listening IPv4 TCP sockets as kernel handles, for services that take connections from other
// programs. A listener is a handle that waits (wait.h) see signalled while a connection waits to
// be taken; each taken connection is a handle of its own, signalled while it has data or its
// peer has closed. CloseHandle closes either.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEINVAL = 10022;

namespace haldor::net {

// Listens on `port` of every local IPv4 address (non-blocking, reusable address). The handle,
// or null with the error in *error: WSAEADDRINUSE while another socket holds the port,
// WSAEINVAL for port 0, otherwise the system's error as a Win32 error.
HANDLE ListenTcp(WORD port, int* error);

// Takes the next waiting connection of `listener`. The connection's handle, or null with the
// error in *error: WSAEWOULDBLOCK when none waits, WSAEINVAL for a handle that is no listener.
HANDLE AcceptTcp(HANDLE listener, int* error);

}  // namespace haldor::net
