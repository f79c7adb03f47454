#include "htmlui/ui_event_handler.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr UINT kMessage = 1041;

// An event that counts its runs, so a test sees whether a queued event ever ran.
class CountingEvent : public CUIEvent {
public:
    explicit CountingEvent(std::atomic<int>& runs) : m_runs(runs) {}
    HRESULT Run() override {
        ++m_runs;
        return S_OK;
    }

private:
    std::atomic<int>& m_runs;
};

// How many references the object has besides the caller's own.
ULONG OtherReferences(CUIEvent* event) {
    event->AddRef();
    return event->Release() - 1;
}

// A handler bound to `window` from the start, as an owner binds its queue once its window exists.
class BoundHandler : public CUIEventHandler {
public:
    BoundHandler(HWND window, UINT message) : CUIEventHandler(message) { BindWindow(window); }
};

int TakeMessages(HWND window) {
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, window, kMessage, kMessage, PM_REMOVE)) {
        EXPECT_EQ(msg.wParam, 0u);
        EXPECT_EQ(msg.lParam, 0);
        ++count;
    }
    return count;
}

class UiEventHandlerTest : public haldor::ui::testing::UiTest {
protected:
    HWND window = haldor::ui::testing::CreateRecordingWindow();
    std::atomic<int> runs{0};
};

TEST_F(UiEventHandlerTest, ANewHandlerIsOpenIdleAndEmpty) {
    BoundHandler handler(window, kMessage);
    EXPECT_EQ(handler.Message(), kMessage);
    EXPECT_FALSE(handler.IsClosing());
    EXPECT_TRUE(handler.IsIdle());
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
}

TEST_F(UiEventHandlerTest, EventsComeOutInPostingOrderWithTheQueuesReference) {
    BoundHandler handler(window, kMessage);
    ComPtr<CountingEvent> first(new CountingEvent(runs));
    ComPtr<CountingEvent> second(new CountingEvent(runs));
    EXPECT_EQ(handler.PostUIEvent(first.Get()), S_OK);
    EXPECT_EQ(handler.PostUIEvent(second.Get()), S_OK);
    EXPECT_EQ(OtherReferences(first.Get()), 1u);
    EXPECT_EQ(TakeMessages(window), 2);

    ComPtr<CUIEvent> popped = handler.PopUIEvent();
    EXPECT_EQ(popped.Get(), first.Get());
    popped = handler.PopUIEvent();
    EXPECT_EQ(popped.Get(), second.Get());
    popped.Reset();
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
    EXPECT_EQ(OtherReferences(first.Get()), 0u);
    EXPECT_EQ(OtherReferences(second.Get()), 0u);
    EXPECT_EQ(runs, 0);  // popping hands the event over; the window procedure runs it
    EXPECT_TRUE(handler.IsIdle());
}

// A failed post means the event never runs: a caller that retries does not run it twice.
TEST_F(UiEventHandlerTest, ARefusedPostTakesTheEventOutOfTheQueue) {
    HWND noWindow = nullptr;
    HWND destroyed = haldor::ui::testing::CreateRecordingWindow();
    DestroyWindow(destroyed);
    for (const HWND& owner : {noWindow, destroyed}) {
        BoundHandler handler(owner, kMessage);
        ComPtr<CountingEvent> event(new CountingEvent(runs));
        EXPECT_EQ(handler.PostUIEvent(event.Get()), E_FAIL);
        // Not as a message to the posting thread itself.
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, kMessage, kMessage, PM_REMOVE));
        EXPECT_EQ(handler.PopUIEvent(), nullptr);
        EXPECT_EQ(OtherReferences(event.Get()), 0u);
        EXPECT_TRUE(handler.IsIdle());
    }
}

// Posts go to the window bound at the time: none before the owner binds it, none after it
// unbinds it.
TEST_F(UiEventHandlerTest, PostsGoToTheWindowBoundAtTheTime) {
    CUIEventHandler handler(kMessage);
    ComPtr<CountingEvent> event(new CountingEvent(runs));
    EXPECT_EQ(handler.PostUIEvent(event.Get()), E_FAIL);
    handler.BindWindow(window);
    EXPECT_EQ(handler.BoundWindow(), window);
    EXPECT_EQ(handler.PostUIEvent(event.Get()), S_OK);
    EXPECT_EQ(TakeMessages(window), 1);
    EXPECT_EQ(handler.PopUIEvent().Get(), event.Get());
    handler.UnbindWindow();
    EXPECT_EQ(handler.PostUIEvent(event.Get()), E_FAIL);
    EXPECT_EQ(TakeMessages(window), 0);
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
}

// The owner's window thread makes and destroys its window while another thread posts, as a
// page's calls do from the browser's threads: each post reaches a window that was bound or is
// refused, and what was refused never ran or stayed queued. (Run under ThreadSanitizer, this
// also shows that posting reads no handle the window thread writes unguarded.)
TEST_F(UiEventHandlerTest, PostsWhileTheOwnerBindsAndUnbindsAreQueuedOrRefused) {
    CUIEventHandler handler(kMessage);
    std::atomic<bool> stop{false};
    std::atomic<int> attempts{0};
    std::atomic<int> accepted{0};
    int queued = 0;  // what the owner took
    std::thread poster([&] {
        while (!stop) {
            ComPtr<CountingEvent> event(new CountingEvent(runs));
            const HRESULT hr = handler.PostUIEvent(event.Get());
            EXPECT_TRUE(hr == S_OK || hr == E_FAIL ||
                        hr == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA))
                << hr;
            accepted += hr == S_OK ? 1 : 0;
            ++attempts;
        }
    });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return attempts.load() > 0; }));
    for (int round = 0; round < 20; ++round) {
        const HWND made = haldor::ui::testing::CreateRecordingWindow();
        // Flips for as long as the poster takes for a few posts, so that posts meet it.
        for (const int seen = attempts.load(); attempts.load() < seen + 10;) {
            handler.BindWindow(made);
            handler.UnbindWindow();
        }
        DestroyWindow(made);
        // The owner takes what was queued meanwhile, so the queue does not fill.
        while (handler.PopUIEvent()) {
            ++queued;
        }
    }
    handler.BindWindow(window);
    const int before = accepted.load();
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return accepted.load() > before; }));
    stop = true;
    poster.join();
    while (handler.PopUIEvent()) {
        ++queued;
    }
    EXPECT_EQ(queued, accepted.load());
    EXPECT_EQ(runs, 0);
}

TEST_F(UiEventHandlerTest, ANullEventIsRefused) {
    BoundHandler handler(window, kMessage);
    EXPECT_EQ(handler.PostUIEvent(nullptr), E_POINTER);
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
    EXPECT_EQ(TakeMessages(window), 0);
}

// Producers on other threads cannot make the queue hold any number of events, each with a
// descriptor: a full queue refuses posts and sends with nothing queued until the owner takes
// one. An event still queued may be changed in place; one the owner took may not.
TEST_F(UiEventHandlerTest, AFullQueueRefusesEventsUntilTheOwnerTakesOne) {
    BoundHandler handler(window, kMessage);
    std::vector<ComPtr<CountingEvent>> queued;
    for (std::size_t i = 0; i < CUIEventHandler::kMaxQueuedEvents; ++i) {
        queued.emplace_back(new CountingEvent(runs));
        ASSERT_EQ(handler.PostUIEvent(queued.back().Get()), S_OK) << i;
    }
    EXPECT_EQ(handler.QueuedEventCount(), CUIEventHandler::kMaxQueuedEvents);
    ComPtr<CountingEvent> refused(new CountingEvent(runs));
    EXPECT_EQ(handler.PostUIEvent(refused.Get()), HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_EQ(handler.SendUIEvent(refused.Get()), HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_EQ(OtherReferences(refused.Get()), 0u);
    EXPECT_TRUE(handler.IsIdle());

    const ComPtr<CUIEvent> taken = handler.PopUIEvent();
    ASSERT_EQ(taken.Get(), queued.front().Get());
    int changes = 0;
    EXPECT_FALSE(handler.ChangeQueued(taken.Get(), [&changes] { ++changes; }));
    EXPECT_TRUE(handler.ChangeQueued(queued.back().Get(), [&changes] { ++changes; }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(handler.PostUIEvent(refused.Get()), S_OK);
    TakeMessages(window);
    while (handler.PopUIEvent()) {
    }
}

// With no descriptor left in the process, an event has no completion event: its making does not
// throw, and the handler refuses it, so a flood that uses up the descriptors fails its own
// events and the program goes on.
TEST_F(UiEventHandlerTest, AnEventWithoutACompletionEventIsRefused) {
    BoundHandler handler(window, kMessage);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<int> taken;
    int highest = 0;
    for (int fd = 0; fd < static_cast<int>(std::min<rlim_t>(old.rlim_cur, 1 << 16)); ++fd) {
        if (fcntl(fd, F_GETFD) != -1) {
            highest = fd;
        }
    }
    rlimit lowered = old;
    lowered.rlim_cur = static_cast<rlim_t>(highest) + 1;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    for (int fd = dup(0); fd >= 0; fd = dup(0)) {
        taken.push_back(fd);  // the holes below the limit
    }
    ComPtr<CountingEvent> event(new CountingEvent(runs));
    setrlimit(RLIMIT_NOFILE, &old);
    for (const int fd : taken) {
        close(fd);
    }
    EXPECT_EQ(event->CompletionEvent, nullptr);
    EXPECT_EQ(handler.PostUIEvent(event.Get()), E_OUTOFMEMORY);
    EXPECT_EQ(handler.SendUIEvent(event.Get()), E_OUTOFMEMORY);
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
    EXPECT_EQ(TakeMessages(window), 0);
}

TEST_F(UiEventHandlerTest, OnceClosingNothingIsQueued) {
    BoundHandler handler(window, kMessage);
    handler.Close();
    EXPECT_TRUE(handler.IsClosing());
    ComPtr<CountingEvent> event(new CountingEvent(runs));
    EXPECT_EQ(handler.PostUIEvent(event.Get()), E_ABORT);
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
    EXPECT_EQ(TakeMessages(window), 0);
    EXPECT_EQ(OtherReferences(event.Get()), 0u);
}

TEST_F(UiEventHandlerTest, EventsLeftQueuedAreReleasedUnrunWhenTheHandlerGoes) {
    ComPtr<CountingEvent> event(new CountingEvent(runs));
    {
        BoundHandler handler(window, kMessage);
        EXPECT_EQ(handler.PostUIEvent(event.Get()), S_OK);
    }
    EXPECT_EQ(OtherReferences(event.Get()), 0u);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(event->Result, E_FAIL);
    EXPECT_EQ(WaitForSingleObject(event->CompletionEvent, 0), WAIT_TIMEOUT);
}

// Threads keep posting while the handler goes: each post is either queued (and then released
// with the queue) or refused, and the handler waits for posts in progress before it goes.
TEST_F(UiEventHandlerTest, PostsRacingTheHandlersEndAreQueuedOrRefused) {
    constexpr int kThreads = 4;
    ComPtr<CountingEvent> event(new CountingEvent(runs));
    auto handler = std::make_unique<BoundHandler>(window, kMessage);
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> posters;
    for (int i = 0; i < kThreads; ++i) {
        posters.emplace_back([&] {
            for (;;) {
                const HRESULT hr = handler->PostUIEvent(event.Get());
                if (hr == E_ABORT) {
                    ++refused;
                    return;
                }
                // Queued; E_FAIL (and not queued) once the window's message queue is full, or
                // the quota refusal while the handler's own queue holds all it takes.
                EXPECT_TRUE(hr == S_OK || hr == E_FAIL ||
                            hr == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA))
                    << std::hex << hr;
                ++accepted;
            }
        });
    }
    while (accepted < 100) {
        std::this_thread::yield();
    }
    // The object outlives the posters' calls, as a window's part outlives the threads that post
    // to it; its closing is what races them.
    handler->Close();
    for (std::thread& poster : posters) {
        poster.join();
    }
    handler.reset();
    EXPECT_EQ(refused, kThreads);
    EXPECT_EQ(OtherReferences(event.Get()), 0u);
    EXPECT_EQ(runs, 0);
}

}  // namespace

namespace {

// Queues one more event the first time it runs, as an event may hand on work.
class ChainingEvent : public CUIEvent {
public:
    ChainingEvent(CUIEventHandler& handler, std::vector<int>& order, int id)
        : m_handler(handler), m_order(order), m_id(id) {}
    HRESULT Run() override {
        m_order.push_back(m_id);
        if (m_id == 1) {
            m_next = ComPtr<ChainingEvent>(new ChainingEvent(m_handler, m_order, 3));
            m_handler.PostUIEvent(m_next.Get());
        }
        return m_id == 2 ? E_ACCESSDENIED : S_OK;
    }
    ComPtr<ChainingEvent> m_next;

private:
    CUIEventHandler& m_handler;
    std::vector<int>& m_order;
    int m_id;
};

TEST_F(UiEventHandlerTest, RunningTheQueueRunsEveryEventAlsoThoseQueuedMeanwhile) {
    BoundHandler handler(window, kMessage);
    std::vector<int> order;
    ComPtr<ChainingEvent> first(new ChainingEvent(handler, order, 1));
    ComPtr<ChainingEvent> second(new ChainingEvent(handler, order, 2));
    ASSERT_EQ(handler.PostUIEvent(first.Get()), S_OK);
    ASSERT_EQ(handler.PostUIEvent(second.Get()), S_OK);
    handler.RunQueuedEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(first->Result, S_OK);
    EXPECT_EQ(second->Result, E_ACCESSDENIED);
    ASSERT_TRUE(first->m_next);
    EXPECT_EQ(first->m_next->Result, S_OK);
    for (CUIEvent* ran : {static_cast<CUIEvent*>(first.Get()), static_cast<CUIEvent*>(second.Get()),
                          static_cast<CUIEvent*>(first->m_next.Get())}) {
        EXPECT_EQ(WaitForSingleObject(ran->CompletionEvent, 0), WAIT_OBJECT_0);
        EXPECT_EQ(OtherReferences(ran), 0u);  // the queue let go of it
    }
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
}

// A window that runs its handler's queue on the handler's message, as the owner windows do.
LRESULT DrainingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMessage) {
        auto* handler = reinterpret_cast<CUIEventHandler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        handler->RunQueuedEvents();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateDrainingWindow() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DrainingProcedure;
        windowClass.lpszClassName = u"UiEventDrainer";
        return RegisterClassW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExW(0, u"UiEventDrainer", u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

class UiEventSendTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(static_cast<CUIEventHandler*>(&handler)));
    }
    void TearDown() override { DestroyWindow(window); }

    // Takes the next handler message out of this thread's queue, as a drain that stopped early
    // or a lost message would; true once one was there.
    bool LoseAMessage() {
        return haldor::testing::WaitUntil([this] {
            MSG msg;
            return PeekMessageW(&msg, window, kMessage, kMessage, PM_REMOVE) != FALSE;
        });
    }

    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock{1000};
    HWND window = CreateDrainingWindow();
    BoundHandler handler{window, kMessage};
    std::atomic<int> runs{0};
    ComPtr<CountingEvent> event{new CountingEvent(runs)};
};

// The owner's own thread runs the event inside its wait: no dead-lock on itself.
TEST_F(UiEventSendTest, ASendFromTheOwnersThreadRunsTheEventInsideTheWait) {
    EXPECT_EQ(handler.SendUIEvent(event.Get()), S_OK);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(event->Result, S_OK);
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
    EXPECT_TRUE(handler.IsIdle());
    EXPECT_EQ(handler.SendUIEvent(nullptr), E_POINTER);
}

// The drain that should have run the event stopped early: the sender's next post runs it.
TEST_F(UiEventSendTest, ASendWhoseMessageWasLostCompletesAfterTheRepost) {
    haldor::testing::WaitingCall send([this] { return handler.SendUIEvent(event.Get()); });
    ASSERT_TRUE(LoseAMessage());
    EXPECT_FALSE(handler.IsIdle());  // the sender counts as posting while it waits
    ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
    haldor::ManualClock::Advance(CUIEventHandler::kSendRepostMs);
    MSG msg;
    ASSERT_TRUE(haldor::testing::WaitUntil(
        [&] { return PeekMessageW(&msg, window, kMessage, kMessage, PM_REMOVE) != FALSE; }));
    DispatchMessageW(&msg);
    EXPECT_EQ(send.Result(), S_OK);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(handler.IsIdle());
}

// Nobody runs the owner's messages: the sender gives up after its limit, and the event it gave up
// on never runs later.
TEST_F(UiEventSendTest, ASendToAStalledOwnerEndsAtItsLimitAndTakesTheEventBack) {
    haldor::testing::WaitingCall send([this] { return handler.SendUIEvent(event.Get()); });
    ASSERT_TRUE(LoseAMessage());
    EXPECT_EQ(send.ResultSteppingTheClock(CUIEventHandler::kSendRepostMs),
              HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    EXPECT_EQ(handler.PopUIEvent(), nullptr);
    EXPECT_EQ(OtherReferences(event.Get()), 0u);
    EXPECT_GE(GetTickCount64() - 1000, CUIEventHandler::kSendTimeLimitMs);
    EXPECT_TRUE(handler.IsIdle());
    EXPECT_EQ(runs, 0);
}

// The handler closes while a sender waits: the sender leaves, and the closing waits for it.
TEST_F(UiEventSendTest, ClosingWhileASenderWaitsEndsTheSendBeforeTheCloseReturns) {
    haldor::testing::WaitingCall send([this] { return handler.SendUIEvent(event.Get()); });
    ASSERT_TRUE(LoseAMessage());
    handler.Close();
    // Checked before the sending thread is joined: the close itself waited for it to leave.
    EXPECT_TRUE(handler.IsIdle());
    EXPECT_EQ(send.Result(), E_ABORT);
    EXPECT_EQ(handler.SendUIEvent(event.Get()), E_ABORT);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(event->Result, E_FAIL);
}

// Holds its runner until released, as an owner that stalls inside an event.
class BlockingEvent : public CUIEvent {
public:
    BlockingEvent() : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~BlockingEvent() override { CloseHandle(m_release); }
    HRESULT Run() override {
        m_started = true;
        WaitForSingleObject(m_release, INFINITE);
        return S_OK;
    }
    void Unblock() { SetEvent(m_release); }
    std::atomic<bool> m_started{false};

private:
    HANDLE m_release;
};

// The owner took the event and stalls in it: the sender stops waiting at its limit, and says
// that the event is running rather than that it failed.
TEST_F(UiEventSendTest, ASendWhoseEventTheOwnerIsRunningEndsAtItsLimitAsPending) {
    // The owner's thread ends before its queue goes: no message of the queue is left to it.
    CUIEventHandler ownerQueue(kMessage);
    haldor::ui::testing::WindowThread owner(u"UiEventDrainer");
    ownerQueue.BindWindow(owner.hwnd());
    SetWindowLongPtrW(owner.hwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&ownerQueue));
    ComPtr<BlockingEvent> stalled(new BlockingEvent());
    haldor::testing::WaitingCall send([&] { return ownerQueue.SendUIEvent(stalled.Get()); });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return stalled->m_started.load(); }));
    EXPECT_EQ(send.ResultSteppingTheClock(CUIEventHandler::kSendRepostMs), E_PENDING);
    stalled->Unblock();
    EXPECT_EQ(WaitForSingleObject(stalled->CompletionEvent, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(stalled->Result, S_OK);
}

}  // namespace
