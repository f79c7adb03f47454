// The one waiting rule of the timer work: something is overdue only when more than two seconds
// passed since it last happened, so a check that lands exactly on the two seconds waits for the
// next tick.
#pragma once

#include "platform/base/types.h"

constexpr ULONGLONG kTimerOverdueMs = 2000;

// Ticks are the 64-bit millisecond count; a moment in the future is not overdue.
constexpr bool IsOverdue(ULONGLONG since, ULONGLONG now) {
    return now > since && now - since > kTimerOverdueMs;
}
