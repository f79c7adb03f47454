// Starting another program as a child process of this one.
//
// The program gets its arguments as a list, handed to it one by one: nothing is ever read as a
// command line or as shell syntax, so quotes, spaces and other marks in an argument arrive as
// they were given.
#pragma once

#include <span>
#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Starts arguments[0] (a model path: either separator; a bare name is not looked up anywhere)
// with every entry of `arguments` as its argument list, the environment and working folder of
// this process, and no handle of this process except `passedEvents`: the child finds those
// events as descriptors 3, 4, ... in order (eventfd counters: a write of 1 sets one, a read
// clears it), so that a set on either side is seen on both. The child is killed when this
// process ends, in order or not, so no helper outlives the program.
//
// Answers a handle that waits end on once the child has ended; close it with CloseHandle, which
// also collects the ended child. Null with the last error: ERROR_INVALID_PARAMETER for an empty
// list or a handle in `passedEvents` that is no event, a path failure's code, or the start's own
// error (ERROR_FILE_NOT_FOUND for a missing program, ERROR_ACCESS_DENIED for one that may not be
// run).
HANDLE StartChildProcess(const std::vector<CString>& arguments,
                         std::span<const HANDLE> passedEvents);

// Ends a child StartChildProcess started, at once (its exit code is not kept here). FALSE with
// ERROR_INVALID_HANDLE for any other handle.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

namespace haldor::process_start {

// A failed start's errno as the start's own error codes: ERROR_FILE_NOT_FOUND for a missing
// program, ERROR_ACCESS_DENIED for one that may not be run, the errno's Win32 error otherwise.
DWORD StartErrorOf(int error);

}  // namespace haldor::process_start
