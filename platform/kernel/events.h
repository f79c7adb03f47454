// Events, manual and auto reset.
//
// A manual-reset event stays signalled until ResetEvent and releases every waiter. An
// auto-reset event releases exactly one waiter per signal and resets as it does.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

// `security` is accepted and ignored. A name makes the event findable within this process: a
// second CreateEventW with the same name gives another handle to the same event (its flags
// are then ignored) with ERROR_ALREADY_EXISTS; a name held by an object of another type gives
// null with ERROR_INVALID_HANDLE.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);

// FALSE with ERROR_INVALID_HANDLE for a handle that is not an event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

namespace haldor::kernel {
class UniqueFd;
}

// A manual-reset event over an eventfd that another process passed (with an automation call):
// setting it signals that process too. The handle owns the descriptor. The peer chose how the
// descriptor was opened, may make it blocking at any moment and can fill or drain the counter:
// a set or reset is handed to the courier of shared counters (shared_counter_courier.h) and
// returns at once, so the thread that makes it never waits on the peer; the change follows a
// moment later. Null with ERROR_INVALID_HANDLE for a descriptor that is not an eventfd.
HANDLE CreateEventOnDescriptor(haldor::kernel::UniqueFd descriptor);
// A descriptor of its own for the eventfd under `event`, to pass to another process (with an
// automation call), which makes an event of its own on it with CreateEventOnDescriptor: a set
// on either side is seen on both. Meant for manual-reset events, whose waits leave the counter
// alone. An invalid descriptor with ERROR_INVALID_HANDLE when `event` is no event.
haldor::kernel::UniqueFd DuplicateEventDescriptor(HANDLE event);
