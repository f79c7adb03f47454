#include "control/events/app_event_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "items/video_item.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_test_objects.h"
#include "platform/text/convert.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::testing::NumberArgument;
using haldor::testing::RecordedArgument;
using haldor::testing::RecordedCall;
using haldor::testing::RecordingEventSink;
using haldor::testing::TextArgument;

// The shell page: records the scripts it is given, and checks that it gets one call at a time
// and none once it was detached.
class FakePageHost : public ShellPageHost {
public:
    bool ready = true;
    std::atomic<bool> detached{false};
    std::atomic<int> callsAfterDetach{0};
    std::atomic<int> overlappingCalls{0};
    // Run inside RunScript, after the script is recorded.
    std::function<void()> duringRun;

    bool IsPageReady(const CString& frame) override {
        EXPECT_TRUE(frame.IsEmpty());
        Enter();
        Leave();
        return ready;
    }
    HRESULT RunScript(const CString& frame, const CString& script) override {
        EXPECT_TRUE(frame.IsEmpty());
        Enter();
        {
            std::lock_guard lock(m_mutex);
            m_scripts.emplace_back(script.GetString());
        }
        if (duringRun) {
            duringRun();
        }
        std::this_thread::yield();  // gives a racing caller its chance to overlap
        Leave();
        return S_OK;
    }
    std::vector<std::u16string> Scripts() {
        std::lock_guard lock(m_mutex);
        return m_scripts;
    }
    std::size_t ScriptCount() {
        std::lock_guard lock(m_mutex);
        return m_scripts.size();
    }

private:
    void Enter() {
        if (detached) {
            ++callsAfterDetach;
        }
        if (m_inCall.fetch_add(1) != 0) {
            ++overlappingCalls;
        }
    }
    void Leave() {
        // Detaching waits for a call in progress: none may still be running afterwards.
        if (detached) {
            ++callsAfterDetach;
        }
        m_inCall.fetch_sub(1);
    }

    std::atomic<int> m_inCall{0};
    std::mutex m_mutex;
    std::vector<std::u16string> m_scripts;
};

// The dialog's window as far as the queue needs it: it delivers on the wake message, and counts
// the wake messages it gets and any second one found waiting while it handles one.
struct WakeWindow {
    static inline int wakes = 0;
    static inline int secondWakesWaiting = 0;

    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == main_dialog_message::kNotifyQueue) {
            ++wakes;
            MSG waiting;
            if (PeekMessageW(&waiting, hwnd, main_dialog_message::kNotifyQueue,
                             main_dialog_message::kNotifyQueue, PM_NOREMOVE)) {
                ++secondWakesWaiting;
            }
            reinterpret_cast<AppEventQueue*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))->Deliver();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    explicit WakeWindow(AppEventQueue& queue) {
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.lpszClassName = u"AppEventQueueTestWindow";
            return RegisterClassW(&windowClass) != 0;
        }();
        EXPECT_TRUE(registered);
        hwnd = CreateWindowExW(0, u"AppEventQueueTestWindow", u"", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                               100, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&queue));
        wakes = 0;
        secondWakesWaiting = 0;
    }
    ~WakeWindow() { DestroyWindow(hwnd); }

    // Handles every message waiting for the window; answers the number of wake messages among
    // them.
    int Pump() {
        const int before = wakes;
        MSG msg;
        while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        EXPECT_EQ(secondWakesWaiting, 0);
        return wakes - before;
    }

    HWND hwnd;
};

class AppEventQueueTest : public ::testing::Test {
protected:
    AppEventQueueTest() : queue(dialog.m_appEventQueue), window(queue) {
        queue.SetPageHost(&page);
        queue.SetWindow(window.hwnd);
        queue.RegisterAutomationObject(proxy.Get());
        DWORD cookie = 0;
        EXPECT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    }
    ~AppEventQueueTest() override {
        queue.RegisterAutomationObject(nullptr);
        queue.SetPageHost(nullptr);
        queue.SetWindow(nullptr);
    }

    // The texts of the OnEvent calls received, in order: the event name of each.
    std::vector<std::u16string> EventNames() {
        std::vector<std::u16string> names;
        for (const RecordedCall& call : sink->Calls()) {
            EXPECT_EQ(call.id, 12);
            names.push_back(call.arguments.back().text);  // the first argument comes last
        }
        return names;
    }

    // A scene item of the dialog, as the items that post entries are.
    ComPtr<CVideoItem> NewItem() {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->owner = &dialog;
        return item;
    }

    FakePageHost page;
    CHaldorDlg dialog;
    AppEventQueue& queue;
    WakeWindow window;
    ComPtr<CHaldorProxy> proxy{new CHaldorProxy()};
    ComPtr<RecordingEventSink> sink{new RecordingEventSink()};
};

TEST_F(AppEventQueueTest, WithoutAnAutomationObjectOnlyThePageIsCalled) {
    queue.RegisterAutomationObject(nullptr);
    EXPECT_EQ(queue.PostAppOnEvent(u"OnPropertyChange", u"resolution", u"1280x720"), S_OK);
    EXPECT_EQ(page.Scripts(), (std::vector<std::u16string>{
                                  u"AppOnEvent('OnPropertyChange', 'resolution', '1280x720');"}));
    EXPECT_EQ(window.Pump(), 0);
    // Nothing was kept for a later object either.
    queue.RegisterAutomationObject(proxy.Get());
    queue.Deliver();
    EXPECT_EQ(sink->CallCount(), 0u);
}

TEST_F(AppEventQueueTest, WithoutAPageOnlyTheEventIsQueued) {
    page.ready = false;
    queue.PostShowSettings(u"dialog");
    queue.SetPageHost(nullptr);
    queue.PostShowSettings(u"dialog");
    EXPECT_TRUE(page.Scripts().empty());
    EXPECT_EQ(window.Pump(), 1);
    EXPECT_EQ(sink->CallCount(), 2u);
}

TEST_F(AppEventQueueTest, PostingsBeforeTheWindowRunsShareOneWakeAndKeepTheirOrder) {
    std::vector<std::u16string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back(u"event" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        queue.PostAppOnEvent(names.back().c_str(), u"", u"");
    }
    EXPECT_EQ(sink->CallCount(), 0u);  // nothing fires on the producer's thread
    EXPECT_EQ(window.Pump(), 1);
    EXPECT_EQ(EventNames(), names);
    EXPECT_EQ(page.Scripts().size(), 10u);
}

TEST_F(AppEventQueueTest, TextsAreEscapedForThePageAndUnchangedForTheClients) {
    const char16_t* awkward = u"It's C:\\dir\r\nnext";
    queue.PostAppOnEvent(awkward, nullptr, u"");
    EXPECT_EQ(page.Scripts(),
              (std::vector<std::u16string>{u"AppOnEvent('It\\'s C:\\\\dir\\r\\nnext', '', '');"}));
    window.Pump();
    const std::vector<RecordedCall> calls = sink->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments,
              (std::vector<RecordedArgument>{TextArgument(u""), TextArgument(nullptr),
                                             TextArgument(awkward)}));
}

// Every posting operation: its page call, and the event the clients get with its dispatch id and
// its arguments, written here in declaration order and expected last-first in the call.
TEST_F(AppEventQueueTest, EachPostingCallsThePageAndFiresItsEvent) {
    struct Case {
        std::function<void(AppEventQueue&)> post;
        const char16_t* script;
        DISPID id;
        std::vector<RecordedArgument> arguments;
    };
    const Case cases[] = {
        {[](AppEventQueue& q) { q.PostAppOnEvent(u"name", u"one", u"two"); },
         u"AppOnEvent('name', 'one', 'two');",
         12,
         {TextArgument(u"name"), TextArgument(u"one"), TextArgument(u"two")}},
        {[](AppEventQueue& q) { q.PostShowSettings(u"dlg"); },
         u"AppOnShowSettings('dlg');",
         2,
         {TextArgument(u"dlg")}},
        {[](AppEventQueue& q) {
             q.PostNewFile(u"c:\\rec.mp4", -3, 18446744073709551615ULL, u"id7");
         },
         u"AppOnNewFile('c:\\\\rec.mp4', -3, 18446744073709551615, 'id7');",
         3,
         {TextArgument(u"c:\\rec.mp4"), NumberArgument(VT_I4, 0xFFFFFFFDu),
          NumberArgument(VT_UI8, 18446744073709551615ULL), TextArgument(u"id7")}},
        {[](AppEventQueue& q) { q.PostLiveStreamSelected(u"live"); },
         u"AppOnLiveStreamSelected('live');",
         4,
         {TextArgument(u"live")}},
        {[](AppEventQueue& q) { q.PostBandwidthUsage(u"a", u"b", u"c"); },
         u"AppOnBandwidthUsage('a', 'b', 'c');",
         5,
         {TextArgument(u"a"), TextArgument(u"b"), TextArgument(u"c")}},
        {[](AppEventQueue& q) { q.PostRTMPCmdRecv(u"x", nullptr, u"z"); },
         u"AppOnRTMPCmdRecv('x', '', 'z');",
         6,
         {TextArgument(u"x"), TextArgument(nullptr), TextArgument(u"z")}},
        {[](AppEventQueue& q) { q.PostSoundInputAbort(4294967295u, u"gone"); },
         u"AppOnSoundInputAbort(4294967295, 'gone');",
         9,
         {NumberArgument(VT_UI4, 4294967295u), TextArgument(u"gone")}},
        {[](AppEventQueue& q) { q.NotifyItemAdded(u"type", u"item"); },
         u"AppOnItemAdded('type', 'item');",
         10,
         {TextArgument(u"type"), TextArgument(u"item")}},
        {[](AppEventQueue& q) { q.NotifyItemRemoved(u"item"); },
         u"AppOnItemRemoved('item');",
         11,
         {TextArgument(u"item")}},
    };
    for (const Case& c : cases) {
        FakePageHost casePage;
        queue.SetPageHost(&casePage);
        ComPtr<RecordingEventSink> caseSink(new RecordingEventSink());
        DWORD cookie = 0;
        ASSERT_EQ(proxy->Advise(static_cast<IDispatch*>(caseSink.Get()), &cookie), S_OK);

        c.post(queue);
        window.Pump();

        const std::string label = Utf16ToUtf8(c.script);
        EXPECT_EQ(casePage.Scripts(), (std::vector<std::u16string>{c.script})) << label;
        const std::vector<RecordedCall> calls = caseSink->Calls();
        ASSERT_EQ(calls.size(), 1u) << label;
        EXPECT_EQ(calls[0].id, c.id) << label;
        EXPECT_TRUE(calls[0].nullInterfaceId) << label;
        EXPECT_EQ(calls[0].locale, LOCALE_USER_DEFAULT) << label;
        EXPECT_EQ(calls[0].flags, DISPATCH_METHOD) << label;
        EXPECT_EQ(calls[0].namedArguments, 0u) << label;
        EXPECT_FALSE(calls[0].namedIdsGiven) << label;
        const std::vector<RecordedArgument> lastFirst(c.arguments.rbegin(), c.arguments.rend());
        EXPECT_EQ(calls[0].arguments, lastFirst) << label;

        proxy->Unadvise(cookie);
        queue.SetPageHost(nullptr);
    }
}

// The two kinds other producers queue without a page call.
TEST_F(AppEventQueueTest, QueuedEntriesFireFlashConfigAndSetTheCurrentVideoItem) {
    ComPtr<CVideoItem> item = NewItem();
    auto current = std::make_unique<AppEventQueueEntry>(AppEventKind::SetCurrentVideoItem, nullptr,
                                                        nullptr, nullptr, 0, 0);
    current->item = item;
    queue.QueueEntry(std::move(current));
    queue.QueueEntry(std::make_unique<AppEventQueueEntry>(AppEventKind::FlashConfig, u"item",
                                                          u"rtmp://host", nullptr, 0, 0));
    EXPECT_EQ(window.Pump(), 1);
    EXPECT_TRUE(page.Scripts().empty());
    // The current item object wraps the item the entry carried.
    ComPtr<IHaldorVideoItem> wrapped;
    ASSERT_TRUE(proxy->CurrentVideoItem());
    ASSERT_EQ(proxy->CurrentVideoItem()->QueryInterface(
                  uuidof<IHaldorVideoItem>(), reinterpret_cast<void**>(wrapped.GetAddressOf())),
              S_OK);
    EXPECT_EQ(RefCount(item.Get()), 2u);
    wrapped.Reset();
    proxy->SetCurrentVideoItem(nullptr);
    EXPECT_EQ(RefCount(item.Get()), 1u);
    const std::vector<RecordedCall> calls = sink->Calls();
    ASSERT_EQ(calls.size(), 1u);  // setting the current item fires nothing
    EXPECT_EQ(calls[0].id, 7);
    EXPECT_EQ(calls[0].arguments,
              (std::vector<RecordedArgument>{TextArgument(u"rtmp://host"), TextArgument(u"item")}));
}

TEST_F(AppEventQueueTest, AQueuedEntryIsDroppedWithoutAnAutomationObject) {
    queue.RegisterAutomationObject(nullptr);
    ComPtr<CVideoItem> item = NewItem();
    auto current = std::make_unique<AppEventQueueEntry>(AppEventKind::SetCurrentVideoItem, nullptr,
                                                        nullptr, nullptr, 0, 0);
    current->item = item;
    queue.QueueEntry(std::move(current));
    EXPECT_EQ(RefCount(item.Get()), 1u);
    EXPECT_EQ(window.Pump(), 0);
}

TEST_F(AppEventQueueTest, PostingsOfAFiringSinkAreDrainedByTheSameDelivery) {
    std::vector<int> wakeOfEachEvent;
    sink->onInvoke = [&](const RecordedCall& call) {
        wakeOfEachEvent.push_back(WakeWindow::wakes);
        if (call.arguments.back().text == u"first") {
            queue.PostAppOnEvent(u"second", u"", u"");
        }
    };
    queue.PostAppOnEvent(u"first", u"", u"");
    // The second posting wakes the window again, and that wake finds nothing left.
    EXPECT_EQ(window.Pump(), 2);
    EXPECT_EQ(EventNames(), (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_EQ(wakeOfEachEvent, (std::vector<int>{1, 1}));
}

// The object's owner unregisters it and drops it from inside a sink: the rest of the entries are
// dropped, and the object lives until the firing that was running returns.
TEST_F(AppEventQueueTest, UnregisteringWhileFiringDropsTheRemainingEntries) {
    sink->onInvoke = [this](const RecordedCall&) {
        queue.RegisterAutomationObject(nullptr);
        proxy.Reset();
    };
    queue.PostAppOnEvent(u"first", u"", u"");
    queue.PostAppOnEvent(u"second", u"", u"");
    queue.PostAppOnEvent(u"third", u"", u"");
    window.Pump();
    EXPECT_EQ(EventNames(), (std::vector<std::u16string>{u"first"}));

    ComPtr<CHaldorProxy> next(new CHaldorProxy());
    DWORD cookie = 0;
    ASSERT_EQ(next->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    sink->onInvoke = nullptr;
    queue.RegisterAutomationObject(next.Get());
    queue.Deliver();
    EXPECT_EQ(sink->CallCount(), 1u);
    queue.RegisterAutomationObject(nullptr);
}

TEST_F(AppEventQueueTest, EntriesWaitingWhenTheObjectGoesAreDroppedAndANewObjectGetsLaterOnes) {
    queue.PostAppOnEvent(u"lost", u"", u"");
    queue.RegisterAutomationObject(nullptr);
    EXPECT_EQ(window.Pump(), 1);
    EXPECT_EQ(sink->CallCount(), 0u);

    ComPtr<CHaldorProxy> next(new CHaldorProxy());
    ComPtr<RecordingEventSink> nextSink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(next->Advise(static_cast<IDispatch*>(nextSink.Get()), &cookie), S_OK);
    queue.RegisterAutomationObject(next.Get());
    queue.PostAppOnEvent(u"kept", u"", u"");
    EXPECT_EQ(window.Pump(), 1);
    const std::vector<RecordedCall> calls = nextSink->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments.back().text, u"kept");
    EXPECT_EQ(sink->CallCount(), 0u);
    queue.RegisterAutomationObject(nullptr);
}

// A full message queue refuses the wake message; the next posting posts it again.
TEST_F(AppEventQueueTest, AFailedWakeIsRetriedByTheNextPosting) {
    for (std::size_t i = 0; i < kPostedMessageLimit; ++i) {
        ASSERT_TRUE(PostMessageW(window.hwnd, WM_APP + 1, 0, 0));
    }
    queue.PostAppOnEvent(u"first", u"", u"");
    EXPECT_EQ(window.Pump(), 0);
    queue.PostAppOnEvent(u"second", u"", u"");
    EXPECT_EQ(window.Pump(), 1);
    EXPECT_EQ(EventNames(), (std::vector<std::u16string>{u"first", u"second"}));
}

// A new window has no wake message waiting: it is woken for the entries that are, whether they
// were queued while there was no window or their wake went with the window before it.
TEST_F(AppEventQueueTest, ANewWindowIsWokenForEntriesAlreadyWaiting) {
    queue.SetWindow(nullptr);
    queue.PostAppOnEvent(u"early", u"", u"");
    EXPECT_EQ(window.Pump(), 0);
    queue.SetWindow(window.hwnd);
    EXPECT_EQ(window.Pump(), 1);

    {
        WakeWindow old(queue);
        queue.SetWindow(old.hwnd);
        queue.PostAppOnEvent(u"late", u"", u"");
    }
    queue.SetWindow(window.hwnd);
    EXPECT_EQ(window.Pump(), 1);
    EXPECT_EQ(EventNames(), (std::vector<std::u16string>{u"early", u"late"}));
}

// Detaching the page waits for a page call in progress, so the host may go once it returns.
TEST_F(AppEventQueueTest, DetachingThePageWaitsForACallInProgress) {
    haldor::testing::Watchdog watchdog;
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    page.duringRun = [&] {
        entered = true;
        while (!release) {
            std::this_thread::yield();
        }
    };
    std::thread producer([this] { queue.PostShowSettings(u"slow"); });
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return entered.load(); }));
    std::atomic<bool> detachReturned{false};
    std::thread detacher([&] {
        queue.SetPageHost(nullptr);
        detachReturned = true;
    });
    std::this_thread::sleep_for(haldor::testing::kEarlyReturnGrace);
    EXPECT_FALSE(detachReturned);
    release = true;
    producer.join();
    detacher.join();
    EXPECT_TRUE(detachReturned);
    queue.PostShowSettings(u"after");
    EXPECT_EQ(page.Scripts(), (std::vector<std::u16string>{u"AppOnShowSettings('slow');"}));
}

// Producers on several threads while the window thread delivers: every event arrives once, each
// thread's in its posting order, with never more than one wake message waiting; the page gets
// one call at a time, and none after it was detached.
TEST_F(AppEventQueueTest, PostingsFromSeveralThreadsArriveOnceAndInOrder) {
    haldor::testing::Watchdog watchdog;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 1000;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([this, t, &running] {
            const std::u16string name = u"thread" + std::u16string(1, char16_t(u'0' + t));
            for (int i = 0; i < kPerThread; ++i) {
                CString number;
                number.Format(u"%d", i);
                queue.PostAppOnEvent(name.c_str(), number, nullptr);
            }
            --running;
        });
    }
    // Detach the page while the producers are likely still at work.
    bool detached = false;
    while (running > 0) {
        window.Pump();
        if (!detached && page.ScriptCount() >= kThreads * kPerThread / 4) {
            queue.SetPageHost(nullptr);
            page.detached = true;
            detached = true;
        }
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    window.Pump();

    std::vector<int> next(kThreads, 0);
    for (const RecordedCall& call : sink->Calls()) {
        ASSERT_EQ(call.arguments.size(), 3u);
        const int thread = call.arguments[2].text.back() - u'0';
        ASSERT_TRUE(thread >= 0 && thread < kThreads);
        CString expected;
        expected.Format(u"%d", next[thread]);
        EXPECT_EQ(call.arguments[1].text, expected.GetString()) << thread;
        ++next[thread];
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread));
    EXPECT_EQ(WakeWindow::secondWakesWaiting, 0);
    EXPECT_EQ(page.overlappingCalls, 0);
    EXPECT_EQ(page.callsAfterDetach, 0);
}

}  // namespace
