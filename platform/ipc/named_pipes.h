// Named pipes: byte streams between processes of this user, named "\\.\pipe\NAME".
//
// A pipe is a Unix-domain stream socket in the per-user runtime folder (runtime_folder.h), the
// name encoded into one file name there, so that no name reaches outside the folder. Names
// compare ignoring ASCII case, as pipe names do on the platform. Only the local machine (".")
// serves pipes.
//
// Servers: the first instance a process creates for a name binds the listening socket (mode
// 0600) and holds the name's lock file, so that a name served by another live process is
// refused (ERROR_ACCESS_DENIED) and a socket left behind by a process that died is replaced.
// Later instances of the same process share the listener; each ConnectNamedPipe takes the next
// client from it. The last instance closed removes the socket.
//
// Access: whatever the creator asks for (SECURITY_ATTRIBUTES, pipe_access.h), every peer,
// accepted or connected to, must run as this user (the credentials of its socket). A server
// drops a peer of another user at once and goes on waiting; a client refuses a server of
// another user with ERROR_ACCESS_DENIED. Requests that would open a pipe to everyone get this
// owner-only form instead.
//
// Handles go through the kernel handle table: CloseHandle closes them, and a read or write on
// an instance or a client end goes through overlapped_io.h.
#pragma once

#include "platform/base/types.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/kernel/handles.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;

constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;

constexpr DWORD PIPE_ACCESS_INBOUND = 0x1;
constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x2;
constexpr DWORD PIPE_ACCESS_DUPLEX = 0x3;

constexpr DWORD PIPE_TYPE_BYTE = 0x0;
constexpr DWORD PIPE_TYPE_MESSAGE = 0x4;
constexpr DWORD PIPE_READMODE_BYTE = 0x0;
constexpr DWORD PIPE_READMODE_MESSAGE = 0x2;
constexpr DWORD PIPE_WAIT = 0x0;
constexpr DWORD PIPE_NOWAIT = 0x1;
constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;

constexpr DWORD NMPWAIT_USE_DEFAULT_WAIT = 0;
constexpr DWORD NMPWAIT_WAIT_FOREVER = 0xFFFFFFFF;
// What NMPWAIT_USE_DEFAULT_WAIT waits, as for a server that gave no default time-out.
constexpr DWORD kDefaultPipeWaitMs = 50;

constexpr DWORD ERROR_SEM_TIMEOUT = 121;

// Creates one server instance of `name`, not yet connected.
// - openMode: one of the PIPE_ACCESS_ values, optionally with FILE_FLAG_OVERLAPPED (the pipe is
//   duplex whatever the direction asked).
// - pipeMode: byte pipes only (PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT); anything else
//   gives ERROR_INVALID_PARAMETER.
// - maxInstances: 1 to PIPE_UNLIMITED_INSTANCES; the buffer sizes and the default time-out are
//   advisory and not used.
// - security: null for the default; otherwise its lpSecurityDescriptor is null or points at a
//   PipeAccessRequest, which is recorded with the instance (ipc_testing.h), never widened into
//   access for other users.
// Returns INVALID_HANDLE_VALUE on failure: ERROR_INVALID_NAME for a name that is not
// "\\.\pipe\NAME" with a non-empty NAME (a remote server name included), ERROR_ACCESS_DENIED
// when another live process serves the name or the runtime folder is refused.
HANDLE CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances,
                        DWORD outBufferSize, DWORD inBufferSize, DWORD defaultTimeOut,
                        LPSECURITY_ATTRIBUTES security);

// Waits for a client on a server instance. FALSE with ERROR_PIPE_CONNECTED when a client was
// already waiting (it is connected now) or the instance is connected already. Otherwise, with
// an OVERLAPPED: FALSE with ERROR_IO_PENDING; the event is set once a client has connected (or
// the wait was cancelled, CancelIo), and GetOverlappedResult gives the outcome. Without one the
// call waits for a client and answers TRUE. ERROR_INVALID_HANDLE for a handle that is no server
// instance.
BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped);

// Ends a server instance's connection (the client then reads ERROR_BROKEN_PIPE) and cancels its
// pending I/O; the instance can wait for its next client with ConnectNamedPipe.
// ERROR_INVALID_HANDLE for a handle that is no server instance.
BOOL DisconnectNamedPipe(HANDLE pipe);

// Opens the client end of "\\.\pipe\NAME", or a file on a present device interface ("\\?\...",
// platform/devio; ERROR_FILE_NOT_FOUND when it is not present). Only these names are served
// here: any other path fails with ERROR_PATH_NOT_FOUND. `access` must ask for reading and/or
// writing (the end is duplex); `shareMode` and `security` are ignored, `creation` must be
// OPEN_EXISTING, and of the flags only FILE_FLAG_OVERLAPPED has a meaning. `templateFile` must be
// null. Failures give INVALID_HANDLE_VALUE with:
// - ERROR_FILE_NOT_FOUND: no server has created the name;
// - ERROR_PIPE_BUSY: the name exists but its server does not take connections now (its
//   listener is gone or its backlog is full);
// - ERROR_BAD_NETPATH: a server name other than ".";
// - ERROR_ACCESS_DENIED: the server runs as another user.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile);

// Waits until a live server of this user serves `name`, checking every 10 ms, for at most
// `timeOut` milliseconds (NMPWAIT_USE_DEFAULT_WAIT: kDefaultPipeWaitMs; NMPWAIT_WAIT_FOREVER:
// no limit). TRUE when it does; FALSE with ERROR_FILE_NOT_FOUND at once when nothing of that
// name exists, with ERROR_SEM_TIMEOUT when the time ran out, and with the name errors of
// CreateFileW.
BOOL WaitNamedPipeW(LPCWSTR name, DWORD timeOut);

// Byte pipes only: *mode (when given) must be PIPE_READMODE_BYTE (PIPE_WAIT), anything else
// gives ERROR_INVALID_PARAMETER. The collection count and time-out must be null.
BOOL SetNamedPipeHandleState(HANDLE pipe, LPDWORD mode, LPDWORD maxCollectionCount,
                             LPDWORD collectDataTimeout);

// What the pipe holds without taking it: *totalBytesAvail receives the byte count, and up to
// `bufferSize` of those bytes are copied into `buffer` (*bytesRead their count). *bytesLeft is
// always 0 (byte pipes). FALSE with ERROR_BROKEN_PIPE once the peer has closed and nothing is
// left, with ERROR_PIPE_NOT_CONNECTED for an instance without a client.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead,
                   LPDWORD totalBytesAvail, LPDWORD bytesLeftThisMessage);

// The process ids at both ends of a connected pipe, from the peer's socket credentials: on a
// server instance the client is the peer, on a client end the server is. FALSE with
// ERROR_PIPE_NOT_CONNECTED for an instance without a client, ERROR_INVALID_HANDLE for a handle
// that is no pipe.
BOOL GetNamedPipeClientProcessId(HANDLE pipe, DWORD* clientProcessId);
BOOL GetNamedPipeServerProcessId(HANDLE pipe, DWORD* serverProcessId);
