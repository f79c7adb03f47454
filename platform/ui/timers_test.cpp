#include <gtest/gtest.h>

#include <thread>

#include "platform/base/hresult.h"
#include "platform/clock/clock_testing.h"
#include "platform/ui/timers.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"

namespace haldor::ui::testing {
namespace {

class TimersTest : public UiTest {
protected:
    ManualClock clock_{100000};
};

int procCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    procCalls++;
}

TEST_F(TimersTest, OverdueTimerGivesOneMessage) {
    HWND hwnd = CreateRecordingWindow();
    ASSERT_EQ(SetTimer(hwnd, 101, 100, nullptr), 101u);
    EXPECT_EQ(AdvanceAndPump(99), 0u);
    EXPECT_EQ(AdvanceAndPump(1), 1u);
    // Ten periods pass unattended: still one message.
    EXPECT_EQ(AdvanceAndPump(1000), 1u);
    auto timers = Journal::Get().Of(WM_TIMER);
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[0].wParam, 101u);
    DestroyWindow(hwnd);
}

TEST_F(TimersTest, TimersNeverStarvePostedMessages) {
    HWND hwnd = CreateRecordingWindow();
    SetTimer(hwnd, 1, 10, nullptr);
    ManualClock::Advance(50);
    for (WPARAM i = 0; i < 3; ++i) {
        PostMessageW(hwnd, WM_APP, i, 0);
    }
    PumpUntilIdle();
    std::vector<UINT> order;
    for (const Received& entry : Journal::Get().Entries()) {
        if (entry.message == WM_APP || entry.message == WM_TIMER) {
            order.push_back(entry.message);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_APP, WM_APP, WM_APP, WM_TIMER}));
    DestroyWindow(hwnd);
}

TEST_F(TimersTest, SameIdReplacesAndKillStops) {
    HWND hwnd = CreateRecordingWindow();
    SetTimer(hwnd, 5, 100, nullptr);
    SetTimer(hwnd, 5, 500, nullptr);
    EXPECT_EQ(AdvanceAndPump(100), 0u);
    EXPECT_EQ(AdvanceAndPump(400), 1u);
    EXPECT_TRUE(KillTimer(hwnd, 5));
    EXPECT_EQ(AdvanceAndPump(1000), 0u);
    EXPECT_FALSE(KillTimer(hwnd, 5));
    DestroyWindow(hwnd);
    // A destroyed window's timers went with it.
    EXPECT_FALSE(KillTimer(hwnd, 5));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(TimersTest, TimerProcIsCalledAndForgedOnesAreNot) {
    procCalls = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
    ASSERT_NE(id, 0u);
    AdvanceAndPump(10);
    EXPECT_EQ(procCalls, 1);
    // A WM_TIMER posted with some address in lParam calls nothing.
    PostMessageW(nullptr, WM_TIMER, 999, reinterpret_cast<LPARAM>(&CountingTimerProc));
    PumpUntilIdle();
    EXPECT_EQ(procCalls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(TimersTest, AnotherThreadsWindowIsRefused) {
    HWND hwnd = CreateRecordingWindow();
    UINT_PTR set = 1;
    DWORD error = 0;
    std::thread other([&] {
        set = SetTimer(hwnd, 1, 10, nullptr);
        error = GetLastError();
    });
    other.join();
    EXPECT_EQ(set, 0u);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace haldor::ui::testing
