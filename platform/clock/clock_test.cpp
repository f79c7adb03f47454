#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

template <class Clock>
LONGLONG MillisecondsOf(typename Clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// The tick read between two reads of the monotonic clock lies between them, however long the
// thread was held up in between.
void ExpectTickOnTheMonotonicClock() {
    const LONGLONG before = MillisecondsOf<steady_clock>(steady_clock::now());
    const auto tick = static_cast<LONGLONG>(GetTickCount64());
    const LONGLONG after = MillisecondsOf<steady_clock>(steady_clock::now());
    EXPECT_LE(before, tick);
    EXPECT_LE(tick, after);
}

ULONGLONG FileTimeValue(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

constexpr ULONGLONG kFileTimeAt1970 = 116444736000000000ull;

TEST(RealClockTest, TickCountFollowsTheMonotonicClock) {
    ULONGLONG before = GetTickCount64();
    auto realBefore = steady_clock::now();
    Sleep(30);
    ULONGLONG after = GetTickCount64();
    auto realElapsed = steady_clock::now() - realBefore;

    // A real sleep lasts at least what it was asked for; how much longer is up to the machine.
    EXPECT_GE(after - before, 30u);
    EXPECT_GE(realElapsed, milliseconds(30));
    ExpectTickOnTheMonotonicClock();
}

TEST(RealClockTest, TickCountIsTheLow32BitsOfTheTick64) {
    const ULONGLONG wideBefore = GetTickCount64();
    const DWORD narrow = GetTickCount();
    const ULONGLONG wideAfter = GetTickCount64();
    // Within the low 32 bits of the two wide reads around it, across a wrap too.
    EXPECT_LE(static_cast<DWORD>(narrow - static_cast<DWORD>(wideBefore)), wideAfter - wideBefore);
}

TEST(RealClockTest, LocalTimeAndSystemTimeMatchTheCalendarClock) {
    setenv("TZ", "UTC", 1);
    tzset();
    // Each answer lies between calendar-clock reads taken before and after it.
    const LONGLONG before = MillisecondsOf<system_clock>(system_clock::now());
    SYSTEMTIME local{};
    GetLocalTime(&local);
    FILETIME system{};
    GetSystemTimeAsFileTime(&system);
    const LONGLONG after = MillisecondsOf<system_clock>(system_clock::now());

    tm answered{};
    answered.tm_year = local.wYear - 1900;
    answered.tm_mon = local.wMonth - 1;
    answered.tm_mday = local.wDay;
    answered.tm_hour = local.wHour;
    answered.tm_min = local.wMinute;
    answered.tm_sec = local.wSecond;
    const time_t answeredSeconds = timegm(&answered);
    EXPECT_LT(local.wMilliseconds, 1000);
    const LONGLONG localMs = static_cast<LONGLONG>(answeredSeconds) * 1000 + local.wMilliseconds;
    EXPECT_LE(before, localMs);
    EXPECT_LE(localMs, after);
    tm weekday{};
    gmtime_r(&answeredSeconds, &weekday);
    EXPECT_EQ(local.wDayOfWeek, static_cast<WORD>(weekday.tm_wday));

    const auto systemMs = static_cast<LONGLONG>((FileTimeValue(system) - kFileTimeAt1970) / 10000u);
    EXPECT_LE(before, systemMs);
    EXPECT_LE(systemMs, after);
}

TEST(ManualClockTest, TimeMovesOnlyThroughAdvanceAndSleep) {
    haldor::testing::Watchdog watchdog;  // fails the test if Sleep really sleeps
    haldor::ManualClock clock(1000);
    EXPECT_EQ(GetTickCount64(), 1000u);
    haldor::ManualClock::Advance(250);
    EXPECT_EQ(GetTickCount64(), 1250u);

    // An hour of Sleep advances the clock and returns.
    Sleep(3600000);
    EXPECT_EQ(GetTickCount64(), 1250u + 3600000u);
}

TEST(ManualClockTest, TickCountWrapsAcross32Bits) {
    haldor::ManualClock clock(0xFFFFFF00ull);
    DWORD before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFF00u);
    haldor::ManualClock::Advance(0x200);
    DWORD after = GetTickCount();
    EXPECT_EQ(after, 0x100u);
    EXPECT_EQ(static_cast<DWORD>(after - before), 0x200u);
    EXPECT_EQ(GetTickCount64(), 0x100000100ull);
}

TEST(ManualClockTest, BackToTheRealClockWhenDestroyed) {
    {
        haldor::ManualClock clock(5);
        EXPECT_EQ(GetTickCount64(), 5u);
    }
    ExpectTickOnTheMonotonicClock();
}

class ManualLocalTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    haldor::ManualClock clock_{0};
};

TEST_F(ManualLocalTimeTest, LocalTimeRunsWithTheTickAcrossMidnight) {
    // Thursday 29 February 2024, 100 ms before midnight.
    ASSERT_TRUE(haldor::ManualClock::SetLocalTime({2024, 2, 0, 29, 23, 59, 59, 900}));
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 2);
    EXPECT_EQ(t.wDay, 29);
    EXPECT_EQ(t.wDayOfWeek, 4);
    EXPECT_EQ(t.wHour, 23);
    EXPECT_EQ(t.wMilliseconds, 900);

    haldor::ManualClock::Advance(200);
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wDayOfWeek, 5);
    EXPECT_EQ(t.wHour, 0);
    EXPECT_EQ(t.wMinute, 0);
    EXPECT_EQ(t.wSecond, 0);
    EXPECT_EQ(t.wMilliseconds, 100);

    // In UTC, the system time is the same instant: 2024-03-01T00:00:00.100Z.
    FILETIME system{};
    GetSystemTimeAsFileTime(&system);
    EXPECT_EQ(FileTimeValue(system), (1709251200100ull * 10000u) + kFileTimeAt1970);
}

TEST_F(ManualLocalTimeTest, SetLocalTimeRefusesFieldsThatNameNoTime) {
    ASSERT_TRUE(haldor::ManualClock::SetLocalTime({2030, 6, 0, 15, 12, 0, 0, 0}));
    const SYSTEMTIME refused[] = {
        {2030, 13, 0, 1, 0, 0, 0, 0},    // month 13
        {2030, 0, 0, 1, 0, 0, 0, 0},     // month 0
        {2030, 2, 0, 31, 0, 0, 0, 0},    // 31 February
        {2030, 1, 0, 0, 0, 0, 0, 0},     // day 0
        {2030, 1, 0, 1, 24, 0, 0, 0},    // hour 24
        {2030, 1, 0, 1, 0, 60, 0, 0},    // minute 60
        {2030, 1, 0, 1, 0, 0, 0, 1000},  // 1000 ms
    };
    for (const SYSTEMTIME& t : refused) {
        EXPECT_FALSE(haldor::ManualClock::SetLocalTime(t))
            << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":" << t.wMinute
            << ":" << t.wSecond << "." << t.wMilliseconds;
    }
    SYSTEMTIME kept{};
    GetLocalTime(&kept);
    EXPECT_EQ(kept.wYear, 2030);
    EXPECT_EQ(kept.wMonth, 6);
    EXPECT_EQ(kept.wDay, 15);
    EXPECT_EQ(kept.wHour, 12);
}

}  // namespace
