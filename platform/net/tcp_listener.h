// IPv4 TCP sockets as kernel handles, for services that take connections from other programs. A
// listener is a handle that waits (wait.h) see signalled while a connection waits to be taken;
// each taken connection is a handle of its own, signalled while it has data or its peer has
// closed, and read and written without blocking. CloseHandle closes either.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEINVAL = 10022;
constexpr int WSAECONNRESET = 10054;

namespace haldor::net {

// The address a service listens on unless its user chose another: only programs of this machine
// reach it.
inline constexpr const char* kLoopbackAddress = "127.0.0.1";

// Listens on `port` of the IPv4 `address` in dotted form ("0.0.0.0" is every local address;
// non-blocking, reusable address). The handle, or null with the error in *error: WSAEADDRINUSE
// while another socket holds the port, WSAEINVAL for port 0 or an address that is no dotted
// IPv4 address, otherwise the system's error as a Win32 error.
HANDLE ListenTcp(WORD port, int* error, const char* address = kLoopbackAddress);

// Takes the next waiting connection of `listener`. The connection's handle, or null with the
// error in *error: WSAEWOULDBLOCK when none waits, WSAEINVAL for a handle that is no listener.
// `peerAddress`, when given, receives the peer's IPv4 address (127.0.0.1 is 0x7F000001).
HANDLE AcceptTcp(HANDLE listener, int* error, std::uint32_t* peerAddress = nullptr);

// Reads up to `length` bytes of a connection without waiting: the count read, 0 when the peer
// closed its side, or -1 with the error in *error (WSAEWOULDBLOCK when nothing waits,
// WSAEINVAL for a handle that is no connection).
int ReceiveTcp(HANDLE connection, BYTE* buffer, int length, int* error);

// Writes up to `length` bytes without waiting: the count written, or -1 with the error in
// *error (WSAEWOULDBLOCK while the connection's buffer is full, WSAECONNRESET once the peer has
// gone). A peer that went never raises a signal in this process.
int SendTcp(HANDLE connection, const BYTE* buffer, int length, int* error);

}  // namespace haldor::net
