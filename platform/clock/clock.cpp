#include "platform/clock/clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock/clock_state.h"

using haldor::clock_detail::State;

namespace {

// Milliseconds between 1601-01-01 and 1970-01-01.
constexpr LONGLONG kFileTimeEpochOffsetMs = 11644473600000LL;

void SleepReal(DWORD milliseconds) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace

ULONGLONG GetTickCount64() {
    auto& state = State();
    if (state.manual.load(std::memory_order_acquire)) {
        return state.manualNowMs.load(std::memory_order_acquire);
    }
    return haldor::clock_detail::RealMonotonicMs();
}

DWORD GetTickCount() {
    return static_cast<DWORD>(GetTickCount64());
}

void GetLocalTime(SYSTEMTIME* localTime) {
    if (localTime == nullptr) {
        return;
    }
    LONGLONG wallMs = haldor::clock_detail::CurrentWallMs();
    time_t seconds = static_cast<time_t>(wallMs / 1000);
    tm fields{};
    localtime_r(&seconds, &fields);
    localTime->wYear = static_cast<WORD>(fields.tm_year + 1900);
    localTime->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    localTime->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    localTime->wDay = static_cast<WORD>(fields.tm_mday);
    localTime->wHour = static_cast<WORD>(fields.tm_hour);
    localTime->wMinute = static_cast<WORD>(fields.tm_min);
    localTime->wSecond = static_cast<WORD>(fields.tm_sec);
    localTime->wMilliseconds = static_cast<WORD>(wallMs % 1000);
}

void GetSystemTimeAsFileTime(FILETIME* systemTime) {
    if (systemTime == nullptr) {
        return;
    }
    ULONGLONG intervals;
    if (State().manual.load(std::memory_order_acquire)) {
        intervals =
            static_cast<ULONGLONG>(haldor::clock_detail::CurrentWallMs() + kFileTimeEpochOffsetMs) *
            10000u;
    } else {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        intervals = static_cast<ULONGLONG>(ts.tv_sec * 1000 + kFileTimeEpochOffsetMs) * 10000u +
                    static_cast<ULONGLONG>(ts.tv_nsec) / 100u;
    }
    systemTime->dwLowDateTime = static_cast<DWORD>(intervals);
    systemTime->dwHighDateTime = static_cast<DWORD>(intervals >> 32);
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        for (;;) {
            pause();
        }
    }
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (State().manual.load(std::memory_order_acquire)) {
        haldor::clock_detail::AdvanceManualClock(milliseconds);
        return;
    }
    SleepReal(milliseconds);
}

BOOL SwitchToThread() {
    return sched_yield() == 0 ? TRUE : FALSE;
}
