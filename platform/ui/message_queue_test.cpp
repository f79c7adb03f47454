#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/painting.h"
#include "platform/ui/timers.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"

namespace haldor::ui::testing {
namespace {

using MessageQueueTest = UiTest;
using haldor::testing::Watchdog;

TEST_F(MessageQueueTest, RetrievalOrderIsPostedInputPaintTimer) {
    ManualClock clock(1000);
    HWND hwnd = CreateRecordingWindow();
    ASSERT_NE(SetTimer(hwnd, 7, 10, nullptr), 0u);
    ManualClock::Advance(20);
    ASSERT_TRUE(InvalidateRect(hwnd, nullptr, TRUE));
    SetFocus(hwnd);
    ASSERT_EQ(InjectKey('Q', true), Delivery::kQueued);
    ASSERT_TRUE(PostMessageW(hwnd, WM_APP + 1, 0, 0));
    ASSERT_TRUE(PostMessageW(nullptr, WM_APP + 2, 0, 0));
    ASSERT_TRUE(PostMessageW(hwnd, WM_APP + 3, 0, 0));

    std::vector<UINT> order;
    MSG msg;
    for (int i = 0; i < 6 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(msg.message);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3, WM_KEYDOWN, WM_PAINT,
                                        WM_TIMER}));
    // DefWindowProcW validated the window, and the timer waits for its next period.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWhateverTheFilter) {
    ASSERT_TRUE(PostMessageW(nullptr, 1048, 1, 0));
    PostQuitMessage(17);
    ASSERT_TRUE(PostMessageW(nullptr, 1049, 2, 0));
    MSG msg;
    // The coalescing loop's filter: the matching message first, then the waiting quit.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 1048, 1048, PM_REMOVE));
    EXPECT_EQ(msg.message, 1048u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 1048, 1048, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 17u);
    // Not removed: seen again, but only after the other posted message.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, 1049u);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 17u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FiltersSelectByWindowAndRange) {
    HWND parent = CreateRecordingWindow();
    HWND child = CreateRecordingWindow(parent, WS_CHILD);
    HWND other = CreateRecordingWindow();
    PostMessageW(other, WM_APP, 1, 0);
    PostMessageW(child, WM_APP, 2, 0);
    PostMessageW(nullptr, WM_APP + 5, 3, 0);
    const HWND threadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
    struct Case {
        HWND hwnd;
        UINT min, max;
        WPARAM expected;
    };
    const Case cases[] = {
        {parent, 0, 0, 2},      // a child's message passes its parent's filter
        {threadOnly, 0, 0, 3},  // thread messages only
        {nullptr, WM_APP + 1, WM_APP + 9, 3},
        {other, WM_APP, WM_APP, 1},
    };
    for (const Case& c : cases) {
        MSG msg{};
        ASSERT_TRUE(PeekMessageW(&msg, c.hwnd, c.min, c.max, PM_NOREMOVE));
        EXPECT_EQ(msg.wParam, c.expected);
    }
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, parent, WM_APP + 1, WM_APP + 9, PM_NOREMOVE));
    DestroyWindow(parent);
    DestroyWindow(other);
    EXPECT_FALSE(PeekMessageW(&msg, other, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(GetMessageW(&msg, other, 0, 0), -1);
    // Destroying the windows took their posted messages with them.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostToDestroyedWindowOrStaleHandleFails) {
    HWND hwnd = CreateRecordingWindow();
    DestroyWindow(hwnd);
    for (HWND target : {hwnd, reinterpret_cast<HWND>(0x7777770)}) {
        SetLastError(0);
        EXPECT_FALSE(PostMessageW(target, WM_APP, 0, 0));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_FALSE(SendNotifyMessageW(target, WM_APP, 0, 0));
    }
}

TEST_F(MessageQueueTest, PostedQueueHoldsAtMostTheLimit) {
    HWND hwnd = CreateRecordingWindow();
    for (std::size_t i = 0; i < kPostedMessageLimit; ++i) {
        ASSERT_TRUE(PostMessageW(hwnd, WM_APP, i, 0)) << i;
    }
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(hwnd, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    EXPECT_FALSE(PostMessageW(nullptr, WM_APP, 0, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(PostMessageW(hwnd, WM_APP, 0, 0));
    DestroyWindow(hwnd);
}

TEST_F(MessageQueueTest, SendAcrossThreadsAnswersTheResult) {
    Watchdog watchdog;
    WindowThread other;
    EXPECT_EQ(SendMessageW(other.hwnd(), kEchoMessage, 41, 0), 42);
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(other.hwnd(), kEchoMessage, 9, 0, SMTO_NORMAL, 5000, &result));
    EXPECT_EQ(result, 10u);
}

// Each side's window, when asked, sends to the other side's window before answering.
std::atomic<HWND> peerOfA{nullptr};
std::atomic<HWND> peerOfB{nullptr};
LRESULT ForwardingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEchoMessage) {
        HWND peer = peerOfA.load() == hwnd ? peerOfB.load() : peerOfA.load();
        return wParam > 0 ? SendMessageW(peer, kEchoMessage, wParam - 1, 0) + 1 : 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(MessageQueueTest, ThreadsSendingToEachOtherDoNotDeadlock) {
    Watchdog watchdog;
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ForwardingProcedure;
        windowClass.lpszClassName = u"UiTestForwarder";
        return RegisterClassW(&windowClass);
    }();
    ASSERT_NE(atom, 0);
    auto makeWindow = [] {
        return CreateWindowExW(0, u"UiTestForwarder", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                               nullptr);
    };
    std::atomic<bool> bReady{false};
    std::atomic<bool> aStarted{false};
    std::atomic<LRESULT> bResult{-1};
    HWND a = makeWindow();
    peerOfA = a;
    std::thread b([&] {
        HWND own = makeWindow();
        peerOfB = own;
        bReady = true;
        while (!aStarted) {
            std::this_thread::yield();
        }
        // Both threads send at once; each serves the other's sends while it waits.
        bResult = SendMessageW(a, kEchoMessage, 20, 0);
        DestroyWindow(own);
    });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return bReady.load(); }));
    aStarted = true;
    EXPECT_EQ(SendMessageW(peerOfB.load(), kEchoMessage, 30, 0), 30);
    b.join();
    EXPECT_EQ(bResult.load(), 20);
    DestroyWindow(a);
}

// The calling thread's processor time in milliseconds.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

TEST_F(MessageQueueTest, AnIdleLoopSleepsAndAPostWakesIt) {
    std::atomic<DWORD> threadId{0};
    std::atomic<bool> firstTaken{false};
    double cpuWhileWaiting = -1;
    MSG received{};
    std::thread waiter([&] {
        MSG first;
        PeekMessageW(&first, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue before anyone posts
        threadId = GetCurrentThreadId();
        // A message taken at once leaves nothing behind that keeps the next wait awake.
        GetMessageW(&first, nullptr, 0, 0);
        firstTaken = true;
        double before = ThreadCpuMs();
        GetMessageW(&received, nullptr, 0, 0);
        cpuWhileWaiting = ThreadCpuMs() - before;
    });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return threadId.load() != 0; }));
    ASSERT_TRUE(PostThreadMessageW(threadId, WM_APP + 6, 0, 0));
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return firstTaken.load(); }));
    // No clock can show a thread asleep: the waiter gets a stretch of real time in which a
    // spinning wait would burn several times the processor time that an asleep one uses, even
    // on a busy machine. A wait that is asleep passes however long the stretch turns out.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(PostThreadMessageW(threadId, WM_APP + 7, 0, 0));
    waiter.join();
    EXPECT_EQ(received.message, WM_APP + 7);
    EXPECT_LT(cpuWhileWaiting, 20.0);
}

TEST_F(MessageQueueTest, SendThatTimesOutIsNeverDelivered) {
    Watchdog watchdog;
    ManualClock clock;
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<bool> timedOut{false};
    std::thread owner([&] {
        hwnd = CreateRecordingWindow();
        while (!timedOut) {
            std::this_thread::yield();
        }
        PumpUntilIdle();
        DestroyWindow(hwnd);
    });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return hwnd.load() != nullptr; }));
    Journal::Get().Clear();
    DWORD_PTR result = 99;
    {
        haldor::testing::WaitingCall send([&] {
            const LRESULT sent =
                SendMessageTimeoutW(hwnd.load(), kEchoMessage, 1, 0, SMTO_NORMAL, 20, &result);
            return std::pair(sent, GetLastError());
        });
        ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
        ManualClock::Advance(19);
        EXPECT_TRUE(send.StillWaiting());
        EXPECT_EQ(send.ResultSteppingTheClock(1),
                  std::pair(LRESULT{0}, static_cast<DWORD>(ERROR_TIMEOUT)));
    }
    EXPECT_EQ(result, 0u);
    timedOut = true;
    owner.join();
    EXPECT_TRUE(Journal::Get().Of(kEchoMessage).empty());
}

TEST_F(MessageQueueTest, ThreadMessagesReachOnlyThisProcessesThreads) {
    Watchdog watchdog;
    std::atomic<DWORD> received{0};
    std::atomic<DWORD> threadId{0};
    std::thread worker([&] {
        threadId = GetCurrentThreadId();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            received = static_cast<DWORD>(msg.wParam);
        }
    });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return threadId.load() != 0; }));
    EXPECT_TRUE(PostThreadMessageW(threadId, WM_APP, 5, 0));
    EXPECT_TRUE(PostThreadMessageW(threadId, WM_QUIT, 0, 0));
    worker.join();
    EXPECT_EQ(received.load(), 5u);
    // A thread id no thread of this process has.
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_FALSE(PostThreadMessageW(0, WM_APP, 0, 0));
}

TEST_F(MessageQueueTest, TranslateTypesCharacters) {
    HWND hwnd = CreateRecordingWindow();
    struct Case {
        UINT message;
        WPARAM key;
        UINT typedMessage;
        WPARAM typed;
    };
    const Case cases[] = {
        {WM_KEYDOWN, 'A', WM_CHAR, 'a'},   {WM_KEYDOWN, '7', WM_CHAR, '7'},
        {WM_KEYDOWN, 0x0D, WM_CHAR, 0x0D}, {WM_SYSKEYDOWN, 'F', WM_SYSCHAR, 'f'},
        {WM_KEYDOWN, 0x70 /* F1 */, 0, 0}, {WM_KEYUP, 'A', 0, 0},
    };
    for (const Case& c : cases) {
        MSG key{hwnd, c.message, c.key, 1, 0, {}};
        TranslateMessage(&key);
        MSG msg{};
        bool posted = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        EXPECT_EQ(posted, c.typedMessage != 0) << c.key;
        if (posted) {
            EXPECT_EQ(msg.message, c.typedMessage);
            EXPECT_EQ(msg.wParam, c.typed);
        }
    }
    DestroyWindow(hwnd);
}

TEST_F(MessageQueueTest, MessageTimeIsThePostTime) {
    ManualClock clock(5000);
    PostMessageW(nullptr, WM_APP, 0, 0);
    ManualClock::Advance(250);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.time, 5000u);
    EXPECT_EQ(GetMessageTime(), 5000);
}

}  // namespace
}  // namespace haldor::ui::testing
