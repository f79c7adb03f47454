// The wait of the window thread that keeps its messages flowing, and ends on its own.
#include "htmlui/wait_with_message_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::ManualClock;

class WaitWithMessagePumpTest : public haldor::ui::testing::UiTest {};

HANDLE g_signalledByMessage = nullptr;
constexpr UINT kSignalMessage = WM_USER + 7;

LRESULT SignallingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSignalMessage) {
        SetEvent(g_signalledByMessage);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A posted message is dispatched during the wait, and its handler signals the event: the wait
// ends there, answering the event.
TEST_F(WaitWithMessagePumpTest, DispatchesMessagesUntilTheEventIsSignalled) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = SignallingProcedure;
        windowClass.lpszClassName = u"WaitWithMessagePumpTest";
        return RegisterClassW(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    g_signalledByMessage = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HWND window = CreateWindowExW(0, u"WaitWithMessagePumpTest", u"", WS_POPUP, 0, 0, 8, 8,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostMessageW(window, kSignalMessage, 0, 0));
    EXPECT_EQ(WaitWithMessagePump(g_signalledByMessage, INFINITE), WAIT_OBJECT_0);
    DestroyWindow(window);
    CloseHandle(g_signalledByMessage);
}

// An event that is never signalled: the wait ends when its time is up on the platform clock.
TEST_F(WaitWithMessagePumpTest, EndsWhenTheTimeIsUp) {
    ManualClock clock(1000);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> done{false};
    std::thread mover([&] {
        while (!done) {
            if (ManualClock::PendingWaitCount() > 0) {
                ManualClock::Advance(1000);
            }
            std::this_thread::yield();
        }
    });
    EXPECT_EQ(WaitWithMessagePump(event, 30000), static_cast<DWORD>(WAIT_TIMEOUT));
    done = true;
    mover.join();
    EXPECT_GE(GetTickCount64(), 1000u + 30000u);
    CloseHandle(event);
}

// A quit request ends the wait and stays for the loop that owns the thread.
TEST_F(WaitWithMessagePumpTest, AQuitEndsTheWaitAndIsKept) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostQuitMessage(3);
    EXPECT_EQ(WaitWithMessagePump(event, INFINITE), static_cast<DWORD>(WAIT_TIMEOUT));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    CloseHandle(event);
}

}  // namespace
