#include "items/event_handlers.h"

#include <gtest/gtest.h>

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
    void Add(OpenPage& page, const WCHAR* frame, const WCHAR* events) {
        Frame name(frame);
        registry.AddHandler(page.sink.Get(), name.bstr, events);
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

}  // namespace
