// Overlapped (asynchronous) reads and writes on pipe handles, and their completion.
//
// An operation that cannot finish at once stays pending with the process's I/O completion
// thread, which waits for the socket in poll() and finishes the operation there as soon as it
// can: it moves the bytes, stores the result in the OVERLAPPED and sets its event. A caller
// therefore waits for completions with the ordinary kernel waits, together with any other
// events, and no thread ever blocks inside a read or a write or polls in a loop.
//
// As on the platform, starting an operation resets the OVERLAPPED's event, and the event is set
// when the operation completes, also when it completes at once. The buffer and the OVERLAPPED
// must stay valid until the operation has completed or been cancelled.
#pragma once

#include "platform/base/types.h"

struct OVERLAPPED {
    // STATUS_PENDING while the operation is in progress; afterwards its Win32 error code
    // (ERROR_SUCCESS when it succeeded).
    ULONG_PTR Internal;
    // The bytes transferred, once completed.
    ULONG_PTR InternalHigh;
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        } s;
        LPVOID Pointer;
    } u;
    // Set when the operation completes; may be null.
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;
static_assert(sizeof(OVERLAPPED) == 32);

constexpr ULONG_PTR STATUS_PENDING = 0x103;

constexpr bool HasOverlappedIoCompleted(const OVERLAPPED* overlapped) {
    return overlapped->Internal != STATUS_PENDING;
}

// Reads at most `bytesToRead` bytes: whatever the pipe holds, as soon as it holds anything.
// With an OVERLAPPED:
// - TRUE when the read completed at once (*bytesRead, when given, receives the count);
// - FALSE with ERROR_IO_PENDING when it will complete later;
// - FALSE with ERROR_BROKEN_PIPE when the peer has closed its end and nothing is left to read.
// Without one the call waits for the read to complete. Null pointers with a non-zero count and
// handles that are no connected pipe fail with ERROR_INVALID_PARAMETER and ERROR_INVALID_HANDLE.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped);

// Writes up to `bytesToWrite` bytes; a completion may report fewer, and the caller writes the
// rest. Completion and errors as ReadFile; a pipe whose peer has closed gives ERROR_NO_DATA.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);

// The result of an operation started with `overlapped` on `file`. While it is still pending:
// with `wait` the call waits for it, without it FALSE with ERROR_IO_INCOMPLETE. A failed
// operation gives FALSE with its error (ERROR_OPERATION_ABORTED once cancelled).
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait);

// Cancels every pending operation on `file` (reads, writes and a pending ConnectNamedPipe):
// each completes with ERROR_OPERATION_ABORTED and its event is set. Once this returns, no
// cancelled operation touches its buffer again. TRUE also when nothing was pending.
BOOL CancelIo(HANDLE file);
