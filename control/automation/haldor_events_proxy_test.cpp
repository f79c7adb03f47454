#include "control/automation/haldor_events_proxy.h"

#include <gtest/gtest.h>

#include <vector>

#include "control/automation/recording_event_sink_test_support.h"
#include "platform/automation/firing_budget.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/com_test_objects.h"

namespace {

using haldor::testing::RecordingEventSink;
using haldor::testing::TextArgument;

struct Connection {
    CProxy_IHaldorEvents events;
    ComPtr<RecordingEventSink> Advised(DWORD* cookie = nullptr) {
        ComPtr<RecordingEventSink> sink(new RecordingEventSink());
        DWORD given = 0;
        EXPECT_EQ(events.Advise(static_cast<IDispatch*>(sink.Get()), &given), S_OK);
        if (cookie != nullptr) {
            *cookie = given;
        }
        return sink;
    }
};

TEST(HaldorEventsProxy, AdviseRefusesWhatCannotBeASink) {
    CProxy_IHaldorEvents events;
    DWORD cookie = 0;
    EXPECT_EQ(events.Advise(nullptr, &cookie), E_POINTER);
    ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    EXPECT_EQ(events.Advise(static_cast<IDispatch*>(sink.Get()), nullptr), E_POINTER);
    ComPtr<ICounter> notASink(new CounterObject());
    EXPECT_EQ(events.Advise(notASink.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(RefCount(notASink.Get()), 1u);
    EXPECT_EQ(events.Unadvise(1), CONNECT_E_NOCONNECTION);
}

TEST(HaldorEventsProxy, SinksAreHeldUntilUnadvisedAndCookiesAreNeverReused) {
    Connection connection;
    DWORD first = 0, second = 0;
    ComPtr<RecordingEventSink> a = connection.Advised(&first);
    ComPtr<RecordingEventSink> b = connection.Advised(&second);
    EXPECT_NE(first, second);
    EXPECT_EQ(RefCount(static_cast<IDispatch*>(a.Get())), 2u);
    EXPECT_EQ(connection.events.Unadvise(first), S_OK);
    EXPECT_EQ(RefCount(static_cast<IDispatch*>(a.Get())), 1u);
    EXPECT_EQ(connection.events.Unadvise(first), CONNECT_E_NOCONNECTION);
    DWORD third = 0;
    ComPtr<RecordingEventSink> c = connection.Advised(&third);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

// One firing's sinks share one call time-out, whichever clients they belong to: once a sink's
// wait spent it, the sinks after it have none left to wait; the next firing has its own.
TEST(HaldorEventsProxy, TheSinksOfOneFiringShareOneWait) {
    haldor::ManualClock clock(1000);
    constexpr DWORD kCallTimeoutMs = 5000;
    Connection connection;
    std::vector<ULONGLONG> left;
    ComPtr<RecordingEventSink> sinks[3];
    for (ComPtr<RecordingEventSink>& sink : sinks) {
        sink = connection.Advised();
        sink->onInvoke = [&left](const auto&) {
            left.push_back(haldor::automation::FiringBudget::TimeLeft(kCallTimeoutMs));
            haldor::ManualClock::Advance(left.back());  // as a client that never answers
        };
    }
    EXPECT_EQ(connection.events.Fire_OnShowSourceSettings(), S_OK);
    EXPECT_EQ(left, (std::vector<ULONGLONG>{kCallTimeoutMs, 0, 0}));
    left.clear();
    EXPECT_EQ(connection.events.Fire_OnClose(), S_OK);
    EXPECT_EQ(left, (std::vector<ULONGLONG>{kCallTimeoutMs, 0, 0}));
    EXPECT_EQ(haldor::automation::FiringBudget::TimeLeft(kCallTimeoutMs), kCallTimeoutMs)
        << "outside a firing, a call waits its own time";
}

TEST(HaldorEventsProxy, FiresAtEverySinkInAdviseOrderAndAnswersTheLastResult) {
    Connection connection;
    std::vector<int> order;
    ComPtr<RecordingEventSink> sinks[3];
    for (int i = 0; i < 3; ++i) {
        sinks[i] = connection.Advised();
        sinks[i]->answer = MakeHresult(0x80000000u + static_cast<unsigned>(i));
        sinks[i]->onInvoke = [&order, i](const auto&) { order.push_back(i); };
    }
    BSTR text = SysAllocString(u"item");
    EXPECT_EQ(connection.events.Fire_OnItemRemoved(text), MakeHresult(0x80000002u));
    SysFreeString(text);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto& sink : sinks) {
        ASSERT_EQ(sink->CallCount(), 1u);
        EXPECT_EQ(sink->Calls()[0].arguments,
                  (std::vector<haldor::testing::RecordedArgument>{TextArgument(u"item")}));
    }
    CProxy_IHaldorEvents none;
    EXPECT_EQ(none.Fire_OnClose(), S_OK);
}

// A sink may unadvise itself or a later sink while it is called: the later one is skipped, and
// the one that went lives until its call returns (the test drops its own reference inside).
TEST(HaldorEventsProxy, SinksUnadvisedDuringAFiringAreSkippedAndHeldThroughTheirCall) {
    Connection connection;
    DWORD firstCookie = 0, secondCookie = 0, thirdCookie = 0;
    ComPtr<RecordingEventSink> first = connection.Advised(&firstCookie);
    ComPtr<RecordingEventSink> second = connection.Advised(&secondCookie);
    ComPtr<RecordingEventSink> third = connection.Advised(&thirdCookie);
    RecordingEventSink* firstSeen = first.Get();
    first->onInvoke = [&](const auto&) {
        EXPECT_EQ(connection.events.Unadvise(firstCookie), S_OK);
        EXPECT_EQ(connection.events.Unadvise(secondCookie), S_OK);
        first.Reset();
        // Still alive: the firing holds it.
        EXPECT_EQ(firstSeen->CallCount(), 1u);
    };
    connection.events.Fire_OnClose();
    EXPECT_EQ(second->CallCount(), 0u);
    EXPECT_EQ(third->CallCount(), 1u);
    connection.events.Fire_OnClose();
    EXPECT_EQ(third->CallCount(), 2u);
}

TEST(HaldorEventsProxy, ASinkAdvisedDuringAFiringGetsThatEventToo) {
    Connection connection;
    ComPtr<RecordingEventSink> late;
    ComPtr<RecordingEventSink> first = connection.Advised();
    first->onInvoke = [&](const auto&) {
        if (!late) {
            late = connection.Advised();
        }
    };
    connection.events.Fire_OnShowSourceSettings();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->CallCount(), 1u);
}

}  // namespace
