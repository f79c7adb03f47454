#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/clock/test_watchdog.h"
#include "platform/ui/termination_signals.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

class TerminationSignalsTest : public UiTest {
protected:
    void TearDown() override { WatchTerminationSignals(nullptr); }
};

std::vector<UINT> SessionMessages() {
    std::vector<UINT> messages;
    for (const Received& entry : Journal::Get().Entries()) {
        if (entry.message == WM_QUERYENDSESSION || entry.message == WM_ENDSESSION ||
            entry.message == WM_CLOSE) {
            messages.push_back(entry.message);
        }
    }
    return messages;
}

TEST_F(TerminationSignalsTest, TermEndsTheSessionThenClosesTheMainWindow) {
    HWND main = CreateRecordingWindow();
    HWND other = CreateRecordingWindow(nullptr, WS_POPUP);
    ASSERT_TRUE(WatchTerminationSignals(main));
    Journal::Get().Clear();
    raise(SIGTERM);  // blocked in this thread: it waits for the loop
    PumpUntilIdle();
    EXPECT_EQ(SessionMessages(), (std::vector<UINT>{WM_QUERYENDSESSION, WM_QUERYENDSESSION,
                                                    WM_ENDSESSION, WM_ENDSESSION, WM_CLOSE}));
    auto close = Journal::Get().Of(WM_CLOSE);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].hwnd, main);
    EXPECT_FALSE(IsWindow(main));  // DefWindowProcW destroyed it
    DestroyWindow(other);
}

TEST_F(TerminationSignalsTest, InterruptWakesAWaitingLoopAndCloses) {
    haldor::testing::Watchdog watchdog;
    HWND main = CreateRecordingWindow();
    ASSERT_TRUE(WatchTerminationSignals(main));
    Journal::Get().Clear();
    pthread_t self = pthread_self();
    std::thread sender([self] { pthread_kill(self, SIGINT); });
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, main);
    sender.join();
    DispatchMessageW(&msg);
    EXPECT_TRUE(Journal::Get().Of(WM_QUERYENDSESSION).empty());

    // With the main window gone, the loop is told to quit instead.
    raise(SIGINT);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(TerminationSignalsTest, HeldSignalWaitsForTheWindowNamedLater) {
    HoldTerminationSignals();
    // Sent to the process from a thread started after the hold, which inherits the block, so no
    // thread takes the signal before the window is named.
    std::thread started([] { kill(getpid(), SIGINT); });
    started.join();
    HWND main = CreateRecordingWindow();
    ASSERT_TRUE(WatchTerminationSignals(main));
    Journal::Get().Clear();
    PumpUntilIdle();
    auto close = Journal::Get().Of(WM_CLOSE);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].hwnd, main);
}

TEST_F(TerminationSignalsTest, ProgramWithoutWindowsTakesAHeldSignalOnce) {
    HoldTerminationSignals();
    EXPECT_FALSE(TakeHeldTerminationSignal());
    raise(SIGINT);
    EXPECT_TRUE(TakeHeldTerminationSignal());
    EXPECT_FALSE(TakeHeldTerminationSignal());
    raise(SIGTERM);
    EXPECT_TRUE(TakeHeldTerminationSignal());
}

}  // namespace
}  // namespace haldor::ui::testing
