#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_wait.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

using MessageWaitTest = UiTest;

TEST_F(MessageWaitTest, HandleCountMeansInputAndObjectsComeFirst) {
    HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr),
                        CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    PostMessageW(nullptr, WM_APP, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 2);
    // A mask without posted messages ignores them.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_KEY), WAIT_TIMEOUT);
    SetEvent(events[1]);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

TEST_F(MessageWaitTest, InputAvailableCountsMessagesAlreadySeen) {
    PostMessageW(nullptr, WM_APP, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));  // looks at the queue
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE),
              WAIT_OBJECT_0);
}

TEST_F(MessageWaitTest, WaitAllNeedsObjectsAndInputTogether) {
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, MWMO_WAITALL), WAIT_TIMEOUT);
    // Without input the event was not taken.
    PostMessageW(nullptr, WM_APP, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, MWMO_WAITALL), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // taken now
    CloseHandle(event);
}

TEST_F(MessageWaitTest, WakesForAPostAndServesSendsMeanwhile) {
    haldor::testing::Watchdog watchdog;
    HWND hwnd = CreateRecordingWindow();
    std::atomic<LRESULT> sendResult{0};
    std::thread other([&] {
        sendResult = SendMessageW(hwnd, kEchoMessage, 6, 0);
        PostMessageW(hwnd, WM_APP, 0, 0);
    });
    // The send is handled inside the wait; only the post ends it.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_POSTMESSAGE),
              WAIT_OBJECT_0);
    other.join();
    EXPECT_EQ(sendResult.load(), 7);
    EXPECT_EQ(Journal::Get().Of(kEchoMessage).size(), 1u);
    DestroyWindow(hwnd);
}

TEST_F(MessageWaitTest, RejectsTooManyHandles) {
    HANDLE handles[MAXIMUM_WAIT_OBJECTS] = {};
    EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, handles, FALSE, 0, QS_ALLINPUT),
              WAIT_FAILED);
    HANDLE bogus = reinterpret_cast<HANDLE>(0x5555);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &bogus, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
}

}  // namespace
}  // namespace haldor::ui::testing
