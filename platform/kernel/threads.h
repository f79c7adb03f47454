// Threads with handles: a thread's handle is signalled when its routine has returned, and then
// gives the routine's result as the exit code.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x10000;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Starts `start(parameter)` on a new thread; *threadId (when given) receives its id. `security`
// and `stackSize` are accepted and ignored. CREATE_SUSPENDED is not available (nothing here
// resumes a thread): null with ERROR_NOT_SUPPORTED. Closing the handle of a running thread
// leaves the thread running to its end.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* threadId);

// STILL_ACTIVE while the thread runs, then its routine's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// The id of a thread handle's thread (GetCurrentThread() included); 0 with ERROR_INVALID_HANDLE
// for anything else.
DWORD GetThreadId(HANDLE thread);

// Best effort: the priority becomes a nice value of the thread, which the system may refuse
// (raising it needs privileges) without the call failing. FALSE with ERROR_INVALID_PARAMETER for
// a value that is not one of the THREAD_PRIORITY_ constants.
BOOL SetThreadPriority(HANDLE thread, int priority);

// Not done: killing a thread that may hold locks or half-changed state cannot be made safe. The
// call is logged to standard error, the thread runs on, and the answer is FALSE with
// ERROR_NOT_SUPPORTED.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
