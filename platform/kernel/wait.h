// Waiting for kernel objects: events, mutexes, threads and whatever else the handle table holds
// that is waitable. Time-outs run on the platform clock (the manual clock in tests).
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// WaitForMultipleObjects with one handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Waits until one object (`waitAll` FALSE) or all of them (`waitAll` TRUE) are signalled, or
// `milliseconds` have passed (0 tests and returns at once; INFINITE never times out).
// - Wait-any answers WAIT_OBJECT_0 + the lowest index among the signalled objects, and takes
//   that object's signal (an auto-reset event resets, a mutex becomes owned).
// - Wait-all takes every object's signal in one step, or none: an auto-reset event that is set
//   while another object is not stays set. It answers WAIT_OBJECT_0.
// - A mutex whose owner ended without releasing it answers WAIT_ABANDONED_0 + its index, and is
//   then owned by the caller.
// - WAIT_TIMEOUT when the time ran out; WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that
//   names nothing waitable, with ERROR_INVALID_PARAMETER for no handles, more than
//   MAXIMUM_WAIT_OBJECTS, or one object twice in a wait-all.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
