#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/clock/clock_state.h"
#include "platform/clock/clock_testing.h"

namespace haldor {

using clock_detail::State;

ManualClock::ManualClock(ULONGLONG startTickMs) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.manual.load()) {
        std::fputs("ManualClock: a manual clock is already on\n", stderr);
        std::abort();
    }
    state.wallBaseMs = clock_detail::RealWallMs();
    state.wallBaseTickMs = startTickMs;
    state.manualNowMs.store(startTickMs);
    state.manual.store(true, std::memory_order_release);
}

ManualClock::~ManualClock() {
    State().manual.store(false, std::memory_order_release);
    clock_detail::WakeTimedWaits();
}

void ManualClock::Advance(ULONGLONG milliseconds) {
    clock_detail::AdvanceManualClock(milliseconds);
}

bool ManualClock::SetLocalTime(const SYSTEMTIME& localTime) {
    const SYSTEMTIME& t = localTime;
    if (t.wYear < 1970 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31 ||
        t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999) {
        return false;
    }
    tm fields{};
    fields.tm_year = t.wYear - 1900;
    fields.tm_mon = t.wMonth - 1;
    fields.tm_mday = t.wDay;
    fields.tm_hour = t.wHour;
    fields.tm_min = t.wMinute;
    fields.tm_sec = t.wSecond;
    fields.tm_isdst = -1;
    time_t seconds = mktime(&fields);
    // mktime normalises: 31 February comes back as a March date, a time in a daylight-saving
    // gap as another hour. Such fields name no local time.
    if (seconds == static_cast<time_t>(-1) || fields.tm_mday != t.wDay ||
        fields.tm_mon != t.wMonth - 1 || fields.tm_hour != t.wHour) {
        return false;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.wallBaseMs = static_cast<LONGLONG>(seconds) * 1000 + t.wMilliseconds;
    state.wallBaseTickMs = state.manualNowMs.load();
    return true;
}

std::size_t ManualClock::TimedWaitCount() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.waiters.size();
}

std::size_t ManualClock::PendingWaitCount() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const ULONGLONG now = state.manualNowMs.load();
    return static_cast<std::size_t>(std::count_if(
        state.waiters.begin(), state.waiters.end(),
        [now](const clock_detail::ClockState::Waiter& waiter) { return waiter.deadlineMs > now; }));
}

}  // namespace haldor
