#include "items/event_handlers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "items/script_sink_test_support.h"
#include "platform/com/com_test_objects.h"

namespace {

// Frees a BSTR made for a call.
struct Frame {
    explicit Frame(const WCHAR* text) : bstr(text != nullptr ? SysAllocString(text) : nullptr) {}
    ~Frame() { SysFreeString(bstr); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    BSTR bstr;
};

class EventHandlersTest : public ::testing::Test {
protected:
    HRESULT Add(OpenPage& page, const WCHAR* frame, const WCHAR* events) {
        Frame name(frame);
        return registry.AddHandler(page.sink.Get(), name.bstr, events);
    }
    // Registers the page's main frame under "n0", "n1", … until it holds `count` pairs.
    void Fill(OpenPage& page, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(Add(page, u"", Numbered(i).c_str()), S_OK) << i;
        }
    }
    static std::u16string Numbered(std::size_t i) {
        std::u16string name = u"n";
        for (const char digit : std::to_string(i)) {
            name += char16_t(digit);
        }
        return name;
    }
    void Remove(OpenPage& page, const WCHAR* frame, const WCHAR* events) {
        Frame name(frame);
        registry.RemoveHandler(page.sink.Get(), name.bstr, events);
    }

    CHaldorEventHandlers registry;
};

TEST_F(EventHandlersTest, EventListsSplitAtEveryCommaKeepingEmptyNames) {
    struct Case {
        const WCHAR* events;
        std::vector<std::u16string> registered;  // names that then have handlers
        std::vector<std::u16string> notRegistered;
    };
    const std::vector<Case> cases{
        {u"", {u""}, {u"a"}},
        {nullptr, {u""}, {u"a"}},
        {u"a", {u"a"}, {u""}},
        {u"a,b", {u"a", u"b"}, {u"", u"a,b"}},
        {u"a,", {u"a", u""}, {u"b"}},
        {u",a", {u"", u"a"}, {u"b"}},
        {u"a,,b", {u"a", u"", u"b"}, {u"a,b"}},
        {u" a , b", {u" a ", u" b"}, {u"a", u"b"}},  // nothing is trimmed
    };
    for (const Case& c : cases) {
        CHaldorEventHandlers fresh;
        OpenPage page;
        fresh.AddHandler(page.sink.Get(), nullptr, c.events);
        for (const std::u16string& name : c.registered) {
            EXPECT_TRUE(fresh.HasHandlers(name.c_str()))
                << Narrow(c.events) << " / " << Narrow(name);
        }
        for (const std::u16string& name : c.notRegistered) {
            EXPECT_FALSE(fresh.HasHandlers(name.c_str()))
                << Narrow(c.events) << " / " << Narrow(name);
        }
    }
}

TEST_F(EventHandlersTest, APairRegisteredTwiceRunsOnceAndMovesToTheEnd) {
    OpenPage first;
    OpenPage second;
    Add(first, u"f", u"");
    Add(second, u"", u"");
    Add(first, u"f", u"");  // again: now after the second page
    Add(first, u"g", u"");  // another frame of the same page is another registration

    registry.RunScript(u"hello();", u"");
    EXPECT_EQ(first.browser->runs,
              (std::vector<ScriptRun>{{u"hello();", u"f"}, {u"hello();", u"g"}}));
    EXPECT_EQ(second.browser->runs, (std::vector<ScriptRun>{{u"hello();", u""}}));
    EXPECT_EQ(RefCount(first.sink.Get()), 3u) << "the page and its two registrations";

    // The order across sinks: the re-registered pair runs after the second page.
    std::vector<std::u16string> order;
    first.browser->onScript = [&](const ScriptRun& run) { order.push_back(u"first " + run.frame); };
    second.browser->onScript = [&](const ScriptRun&) { order.push_back(u"second"); };
    registry.RunScript(u"again();", u"");
    EXPECT_EQ(order, (std::vector<std::u16string>{u"second", u"first f", u"first g"}));
}

TEST_F(EventHandlersTest, NamesDifferingOnlyInCaseAreDifferentEvents) {
    OpenPage page;
    Add(page, u"", u"Meters-Update");
    EXPECT_FALSE(registry.HasHandlers(u"meters-update"));
    EXPECT_TRUE(registry.HasHandlers(u"Meters-Update"));
    registry.RunScript(u"x();", u"meters-update");
    EXPECT_TRUE(page.browser->runs.empty());
    Remove(page, u"", u"meters-update");
    EXPECT_TRUE(registry.HasHandlers(u"Meters-Update"))
        << "removing the other case removes nothing";
}

TEST_F(EventHandlersTest, SubscribeThenUnsubscribeLeavesNothing) {
    OpenPage page;
    Add(page, u"frame", u"");
    Remove(page, u"other", u"");  // another frame: not registered, nothing happens
    EXPECT_TRUE(registry.HasHandlers(u""));
    Remove(page, u"frame", u"");
    EXPECT_FALSE(registry.HasHandlers(u""));
    EXPECT_EQ(RefCount(page.sink.Get()), 1u) << "the registry let go of the sink";
    Remove(page, u"frame", u"never,registered");  // names without entries are skipped
}

TEST_F(EventHandlersTest, ANullFrameIsTheEmptyFrame) {
    OpenPage page;
    Add(page, nullptr, u"");
    Add(page, u"", u"");
    registry.RunScript(u"x();", u"");
    EXPECT_EQ(page.browser->runs.size(), 1u);
    Remove(page, nullptr, u"");
    EXPECT_FALSE(registry.HasHandlers(u""));
}

TEST_F(EventHandlersTest, RemoveSinkDropsItUnderEveryName) {
    OpenPage leaving;
    OpenPage staying;
    Add(leaving, u"a", u",meters-update,meters-update2");
    Add(leaving, u"b", u"meters-update");
    Add(staying, u"", u"meters-update");
    registry.RemoveSink(leaving.sink.Get());
    EXPECT_FALSE(registry.HasHandlers(u""));
    EXPECT_FALSE(registry.HasHandlers(u"meters-update2"));
    EXPECT_TRUE(registry.HasHandlers(u"meters-update"));
    EXPECT_EQ(RefCount(leaving.sink.Get()), 1u);
    registry.RunScript(u"m();", u"meters-update");
    EXPECT_TRUE(leaving.browser->runs.empty());
    EXPECT_EQ(staying.browser->runs.size(), 1u);
}

TEST_F(EventHandlersTest, AskingForAnyNamePrunesClosedPagesEverywhere) {
    OpenPage closing;
    OpenPage open;
    Add(closing, u"", u",meters-update");
    Add(open, u"", u"meters-update");
    closing.Close();

    // Until pruned, a closed page stays registered but is skipped.
    registry.RunScript(u"m();", u"");
    EXPECT_TRUE(closing.browser->runs.empty());
    EXPECT_EQ(RefCount(closing.sink.Get()), 3u);

    EXPECT_TRUE(registry.HasHandlers(u"meters-update"));
    EXPECT_EQ(RefCount(closing.sink.Get()), 1u) << "pruned under every name";
    EXPECT_FALSE(registry.HasHandlers(u""));
}

TEST_F(EventHandlersTest, RunningAnUnknownNameCallsNoBrowser) {
    OpenPage page;
    Add(page, u"", u"a");
    registry.RunScript(u"x();", u"b");
    registry.RunScript(u"x();", u"");
    EXPECT_TRUE(page.browser->runs.empty());
}

TEST_F(EventHandlersTest, AFailingFrameDoesNotStopTheOthers) {
    OpenPage failing;
    OpenPage working;
    failing.browser->answer = E_FAIL;
    Add(failing, u"", u"");
    Add(working, u"", u"");
    registry.RunScript(u"x();", u"");
    EXPECT_EQ(failing.browser->runs.size(), 1u);
    EXPECT_EQ(working.browser->runs.size(), 1u);
}

TEST_F(EventHandlersTest, APageMayChangeItsRegistrationFromTheScriptItRuns) {
    // Scripts run outside the registry's lock, so a page that unsubscribes as it hears an
    // event neither deadlocks nor pulls the registration out from under the running loop.
    OpenPage page;
    OpenPage other;
    Add(page, u"", u"");
    Add(other, u"", u"");
    page.browser->onScript = [&](const ScriptRun&) {
        Remove(page, u"", u"");
        Add(page, u"", u"later");
    };
    registry.RunScript(u"x();", u"");
    EXPECT_EQ(other.browser->runs.size(), 1u);
    EXPECT_TRUE(registry.HasHandlers(u"later"));
    registry.RunScript(u"y();", u"");
    EXPECT_EQ(page.browser->runs.size(), 1u);
}

TEST_F(EventHandlersTest, ALongEventListRegistersEveryName) {
    // A page hands the list; many names stay linear in work and bounded by the list itself.
    OpenPage page;
    std::u16string events;
    for (int i = 0; i < 20000; ++i) {
        events += u"e" + std::u16string(1, char16_t(u'a' + i % 26)) + u",";
    }
    Add(page, u"", events.c_str());
    EXPECT_TRUE(registry.HasHandlers(u"ea"));
    EXPECT_TRUE(registry.HasHandlers(u"")) << "the trailing comma";
    EXPECT_EQ(RefCount(page.sink.Get()), 1u + 26u + 1u) << "one entry per distinct name";
}

TEST_F(EventHandlersTest, APageHoldsABoundedNumberOfRegistrationsAndIsRefusedWholePastIt) {
    OpenPage page;
    Fill(page, kMaxEventRegistrationsPerSink - 1);

    // Two new names where one fits: neither is registered.
    EXPECT_EQ(Add(page, u"", u"x,y"), kEventHandlersFull);
    EXPECT_FALSE(registry.HasHandlers(u"x"));
    EXPECT_FALSE(registry.HasHandlers(u"y"));
    EXPECT_EQ(RefCount(page.sink.Get()), kMaxEventRegistrationsPerSink);

    EXPECT_EQ(Add(page, u"", u"x,x,n0"), S_OK) << "one new pair; repeats and old pairs are free";
    EXPECT_TRUE(registry.HasHandlers(u"x"));
    EXPECT_EQ(Add(page, u"side", u"n0"), kEventHandlersFull) << "another frame is another pair";
    EXPECT_EQ(Add(page, u"", u"n1,n2"), S_OK) << "a full page still renews what it holds";

    OpenPage other;
    EXPECT_EQ(Add(other, u"", u"n0,other"), S_OK) << "each page has its own bound";
    registry.RunScript(u"x();", u"n0");
    EXPECT_EQ(page.browser->runs.size(), 1u);
    EXPECT_EQ(other.browser->runs.size(), 1u);
}

TEST_F(EventHandlersTest, LongNamesAndFramesAreRefused) {
    const std::u16string longest(kMaxEventNameLength, u'e');
    const std::u16string tooLong(kMaxEventNameLength + 1, u'e');
    struct Case {
        std::u16string frame;
        std::u16string events;
        std::u16string firstName;
        HRESULT expected;
    };
    const std::vector<Case> cases{
        {longest, longest, longest, S_OK},
        {u"", u"a," + tooLong, u"a", kEventHandlersFull},
        {tooLong, u"a", u"a", kEventHandlersFull},
    };
    for (const Case& c : cases) {
        CHaldorEventHandlers fresh;
        OpenPage page;
        Frame frame(c.frame.c_str());
        EXPECT_EQ(fresh.AddHandler(page.sink.Get(), frame.bstr, c.events.c_str()), c.expected)
            << c.frame.size() << " / " << c.events.size();
        EXPECT_EQ(fresh.HasHandlers(c.firstName.c_str()) != FALSE, c.expected == S_OK)
            << "nothing of a refused list is registered";
    }
}

TEST_F(EventHandlersTest, AHugeListOfDistinctNamesRegistersNothing) {
    // A page may hand any text: a list far past the bound is refused after a bounded part of it,
    // and what stays registered does not grow with the list.
    OpenPage page;
    std::u16string events;
    for (std::size_t i = 0; i < 200000; ++i) {
        events += Numbered(i) + u",";
    }
    EXPECT_EQ(Add(page, u"", events.c_str()), kEventHandlersFull);
    EXPECT_FALSE(registry.HasHandlers(u"n0"));
    EXPECT_EQ(RefCount(page.sink.Get()), 1u) << "nothing kept";

    // Removing walks the same list once, whatever it holds.
    Fill(page, 3);
    Remove(page, u"", events.c_str());
    EXPECT_FALSE(registry.HasHandlers(u"n2"));
    EXPECT_EQ(RefCount(page.sink.Get()), 1u);
}

TEST_F(EventHandlersTest, WhatGoesGivesItsRoomBack) {
    OpenPage page;
    Fill(page, kMaxEventRegistrationsPerSink);
    Remove(page, u"", u"n0");
    EXPECT_EQ(Add(page, u"", u"again"), S_OK) << "after a removal";

    registry.RemoveSink(page.sink.Get());
    Fill(page, kMaxEventRegistrationsPerSink);  // after the sink was removed

    // A page pruned as closed that comes back (in this test only) starts with nothing held.
    page.Close();
    EXPECT_FALSE(registry.HasHandlers(u"n0"));
    page.sink->SetBrowser(page.browser.Get());
    Fill(page, kMaxEventRegistrationsPerSink);
    EXPECT_EQ(Add(page, u"", u"one-more"), kEventHandlersFull);
}

TEST_F(EventHandlersTest, ANullSinkIsRefused) {
    EXPECT_EQ(registry.AddHandler(nullptr, nullptr, u""), E_POINTER);
    EXPECT_FALSE(registry.HasHandlers(u""));
}

}  // namespace
