// Millisecond ticks, local time and sleeping, measured on the process's current clock: the real
// monotonic clock, or the manual clock that tests switch on (clock_testing.h).
#pragma once

#include "platform/base/types.h"

// Milliseconds since an arbitrary start, as an unsigned 32-bit count that wraps about every 49.7
// days; callers subtract two readings with wrap-around.
DWORD GetTickCount();

// The same count in 64 bits, which does not wrap. Every deadline in the platform is kept in it.
ULONGLONG GetTickCount64();

// The local date and time, with milliseconds. A null pointer is ignored.
void GetLocalTime(SYSTEMTIME* localTime);

// The current UTC time in 100-nanosecond intervals since 1601-01-01. A null pointer is ignored.
void GetSystemTimeAsFileTime(FILETIME* systemTime);

// Suspends the calling thread for `milliseconds` (0 yields, INFINITE never returns). Under the
// manual clock it advances the clock by that much instead and returns at once.
void Sleep(DWORD milliseconds);

// Offers the rest of the time slice to another ready thread.
BOOL SwitchToThread();
