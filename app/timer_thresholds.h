// The one waiting rule of the timer work: something is overdue only when more than two seconds
// passed since it last happened, so a check that lands exactly on the two seconds waits for the
// next tick.
#pragma once

#include "platform/base/types.h"

constexpr DWORD kTimerOverdueMs = 2000;

// Ticks are the 32-bit millisecond count, subtracted with its wrap-around.
constexpr bool IsOverdue(DWORD since, DWORD now) {
    return static_cast<DWORD>(now - since) > kTimerOverdueMs;
}
