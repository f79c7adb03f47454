#include "htmlui/wait_with_message_pump.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/ui_test_support.h"

namespace {

using haldor::ManualClock;
using haldor::ui::testing::Journal;

class WaitWithMessagePumpTest : public haldor::ui::testing::UiTest {
protected:
    void TearDown() override {
        DestroyWindow(window);
        CloseHandle(event);
    }

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window = haldor::ui::testing::CreateRecordingWindow();
};

// The work the wait is for may need the window thread: its messages are handled meanwhile.
TEST_F(WaitWithMessagePumpTest, MessagesAreDispatchedUntilTheHandleIsSignalled) {
    ManualClock clock{1000};
    ASSERT_TRUE(PostMessageW(window, haldor::ui::testing::kEchoMessage, 4, 0));
    std::thread worker([this] {
        // Signalled only once the window has had its message.
        haldor::testing::WaitUntil(
            [] { return !Journal::Get().Of(haldor::ui::testing::kEchoMessage).empty(); });
        SetEvent(event);
    });
    EXPECT_EQ(WaitWithMessagePump(event, INFINITE), WAIT_OBJECT_0);
    worker.join();
    EXPECT_EQ(Journal::Get().Of(haldor::ui::testing::kEchoMessage).size(), 1u);
}

TEST_F(WaitWithMessagePumpTest, TheWaitEndsAfterItsTime) {
    ManualClock clock{1000};
    std::thread advancer([] {
        haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() > 0; });
        ManualClock::Advance(250);
    });
    EXPECT_EQ(WaitWithMessagePump(event, 250), WAIT_TIMEOUT);
    advancer.join();
}

// A quit message is not swallowed by the nested wait, nor does it cut the wait short: the wait
// goes on to its end and the thread's own loop still gets the quit afterwards.
TEST_F(WaitWithMessagePumpTest, AQuitMessageIsHeldUntilTheWaitEndsAndPostedAgain) {
    ManualClock clock{1000};
    PostQuitMessage(7);
    std::thread advancer([] {
        haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() > 0; });
        ManualClock::Advance(250);
    });
    EXPECT_EQ(WaitWithMessagePump(event, 250), WAIT_TIMEOUT);
    advancer.join();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WaitWithMessagePumpTest, ATimeOfZeroDispatchesOneMessageThenAnswers) {
    ManualClock clock{1000};
    ASSERT_TRUE(PostMessageW(window, haldor::ui::testing::kEchoMessage, 1, 0));
    ASSERT_TRUE(PostMessageW(window, haldor::ui::testing::kEchoMessage, 2, 0));
    EXPECT_EQ(WaitWithMessagePump(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(Journal::Get().Of(haldor::ui::testing::kEchoMessage).size(), 1u);
}

TEST_F(WaitWithMessagePumpTest, SeveralHandlesAnswerTheSignalledOneOrAllOfThem) {
    HANDLE second = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    const HANDLE both[] = {event, second};
    EXPECT_EQ(WaitWithMessagePumpMulti(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    ASSERT_TRUE(PostMessageW(window, haldor::ui::testing::kEchoMessage, 1, 0));
    EXPECT_EQ(WaitWithMessagePumpMulti(2, both, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(event);
    ASSERT_TRUE(PostMessageW(window, haldor::ui::testing::kEchoMessage, 2, 0));
    EXPECT_EQ(WaitWithMessagePumpMulti(2, both, TRUE, 0), WAIT_OBJECT_0);
    CloseHandle(second);
}

TEST_F(WaitWithMessagePumpTest, AHandleThatIsNoObjectFailsTheWait) {
    HANDLE gone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(gone);
    EXPECT_EQ(WaitWithMessagePump(gone, 10), WAIT_FAILED);
}

TEST_F(WaitWithMessagePumpTest, ASignalledHandleAnswersAtOnce) {
    SetEvent(event);
    EXPECT_EQ(WaitWithMessagePump(event, 0), WAIT_OBJECT_0);
}

}  // namespace
