#include "sources/video_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"
#include "sources/video_source.h"

namespace {

// A member's graph: its state, position and start time as a media graph keeps them, and the
// writes it took in order. Running from a start time ("state\run") is how later members start.
class MemberGraph : public haldor::testing::StubMediaGraph {
public:
    std::u16string state = u"paused";
    LONGLONG position = 0;
    LONGLONG start = 0;
    // The start time a run reports when the graph starts by itself; 0 reports none.
    LONGLONG startOnRun = 0;
    LONGLONG duration = 0;
    bool stateReadFails = false;
    std::vector<std::string> writes;

    HRESULT SetInt(const WCHAR* path, LONG value) override {
        Write(path, std::to_string(value));
        return S_OK;
    }
    HRESULT GetInt64(const WCHAR* path, LONGLONG* value) override {
        const std::u16string_view key(path);
        if (key == u"stats\\graphtime") {
            *value = position;
        } else if (key == u"state\\run") {
            *value = start;
        } else {
            return E_INVALIDARG;
        }
        return S_OK;
    }
    HRESULT SetInt64(const WCHAR* path, LONGLONG value) override {
        const std::u16string_view key(path);
        Write(path, std::to_string(value));
        if (key == u"stats\\graphtime") {
            position = value;
        } else if (key == u"state\\run") {
            start = value;
            state = u"running";
        }
        return S_OK;
    }
    HRESULT GetText(const WCHAR* path, BSTR* text) override {
        if (std::u16string_view(path) != u"state\\state" || stateReadFails) {
            return E_FAIL;
        }
        *text = SysAllocString(state.c_str());
        return S_OK;
    }
    HRESULT SetText(const WCHAR* path, const WCHAR* text) override {
        Write(path, Utf16ToUtf8(text));
        if (std::u16string_view(path) == u"state\\state") {
            if (state != u"running" && std::u16string_view(text) == u"running") {
                start = startOnRun;
            }
            state = text;
        }
        return S_OK;
    }
    HRESULT GetDuration(LONGLONG* value) override {
        *value = duration;
        return S_OK;
    }

private:
    void Write(const WCHAR* path, const std::string& value) {
        writes.push_back(Utf16ToUtf8(path) + "=" + value);
    }
};

class VideoSyncTest : public ::testing::Test {
protected:
    // A loaded media source playing through `graph`, outside any group yet.
    ComPtr<CVideoSource> Member(const ComPtr<MemberGraph>& graph, const WCHAR* name = u"clip") {
        ComPtr<CVideoSource> source;
        EXPECT_EQ(CreateVideoSource(source), S_OK);
        source->name = name;
        source->playable = 1;
        source->graphObject = graph;
        return source;
    }

    const ComPtr<CVideoSync> group{new CVideoSync()};
};

TEST_F(VideoSyncTest, AnEmptyGroupDoesNothingAndSaysSo) {
    EXPECT_EQ(group->RunAll(), 1);
    EXPECT_EQ(group->PauseAll(), S_OK);
    EXPECT_EQ(group->GetGraphTime(), 0);
    EXPECT_EQ(group->GetDuration(), 0);
    EXPECT_FALSE(group->IsRunning());
    CString name = u"stale";
    group->GetFirstSourceName(name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_NE(group->GetId(), GUID_NULL);
    EXPECT_NE(group->GetId(), CVideoSync().GetId());
}

// The first member decides whether the group runs; a paused first member leaves the group to be
// aligned when it next runs.
TEST_F(VideoSyncTest, AFirstMemberKeepsItsRunStateAndOnlyAPausedOneLeavesARestartPending) {
    struct Row {
        const char16_t* state;
        bool runs;
        bool pending;
    };
    for (const Row& row : {Row{u"running", true, false}, Row{u"paused", false, true}}) {
        const ComPtr<CVideoSync> fresh(new CVideoSync());
        ComPtr<MemberGraph> graph(new MemberGraph());
        graph->state = row.state;
        const ComPtr<CVideoSource> source = Member(graph);
        EXPECT_EQ(fresh->Add(source.Get()), S_OK);
        EXPECT_EQ(fresh->IsRunning(), row.runs) << Utf16ToUtf8(row.state);
        EXPECT_EQ(fresh->IsRestartPending(), row.pending) << Utf16ToUtf8(row.state);
        EXPECT_EQ(fresh->GetCount(), 1);
        fresh->Remove(source.Get());
    }
}

TEST_F(VideoSyncTest, JoiningARunningGroupPausesAllTakesItsPositionAndRunsAgain) {
    ComPtr<MemberGraph> first(new MemberGraph());
    first->state = u"running";
    first->position = 5000;
    first->startOnRun = 777;
    const ComPtr<CVideoSource> a = Member(first, u"first");
    group->Add(a.Get());

    ComPtr<MemberGraph> second(new MemberGraph());
    second->position = 42;
    const ComPtr<CVideoSource> b = Member(second, u"second");
    group->Add(b.Get());

    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_EQ(second->position, 5000) << "the newcomer stands where the group stood";
    EXPECT_EQ(first->state, u"running");
    EXPECT_EQ(second->state, u"running");
    EXPECT_FALSE(group->IsRestartPending());
    // The newcomer was paused before it moved, and started on the first member's clock.
    const auto& writes = second->writes;
    const auto paused = std::find(writes.begin(), writes.end(), "state\\state=paused");
    const auto moved = std::find(writes.begin(), writes.end(), "stats\\graphtime=5000");
    ASSERT_NE(paused, writes.end());
    ASSERT_NE(moved, writes.end());
    EXPECT_LT(paused, moved);
    EXPECT_EQ(second->start, 777);
    CString name;
    group->GetFirstSourceName(name);
    EXPECT_EQ(name, CString(u"first"));
    group->Remove(a.Get());
    group->Remove(b.Get());
}

TEST_F(VideoSyncTest, RunningHandsTheFirstStartTimeOnAndStartsEachMemberAtItsInPoint) {
    ComPtr<MemberGraph> first(new MemberGraph());
    first->startOnRun = 1234;
    ComPtr<MemberGraph> second(new MemberGraph());
    ComPtr<MemberGraph> unloaded;  // a member without a graph is passed over
    const ComPtr<CVideoSource> a = Member(first);
    const ComPtr<CVideoSource> b = Member(second);
    const ComPtr<CVideoSource> c = Member(unloaded);
    b->InPoint = 300;
    group->Add(a.Get());
    group->Add(b.Get());
    group->Add(c.Get());

    EXPECT_EQ(group->RunAll(), 0);
    EXPECT_EQ(first->state, u"running");
    EXPECT_EQ(second->state, u"running");
    EXPECT_EQ(second->start, 1234) << "started on the first member's clock";
    EXPECT_EQ(std::count(second->writes.begin(), second->writes.end(), "state\\state=running"), 0)
        << "a known start time starts the member";
    EXPECT_EQ(second->position, 300);
    EXPECT_EQ(b->lastGraphTime, 300);
    EXPECT_EQ(group->RunAll(), 1) << "a running group is left alone";
    for (const ComPtr<CVideoSource>& member : {a, b, c}) {
        group->Remove(member.Get());
    }
}

TEST_F(VideoSyncTest, ARestartStopsAndAlignsTheMembersBeforeTheyRun) {
    ComPtr<MemberGraph> first(new MemberGraph());
    first->position = 900;
    ComPtr<MemberGraph> second(new MemberGraph());
    second->position = 100;
    const ComPtr<CVideoSource> a = Member(first);
    const ComPtr<CVideoSource> b = Member(second);
    group->Add(a.Get());
    group->Add(b.Get());
    ASSERT_TRUE(group->IsRestartPending());
    second->position = 100;  // standing apart again

    EXPECT_EQ(group->RunAll(std::optional<INT64>(55)), 0);
    EXPECT_FALSE(group->IsRestartPending());
    for (const ComPtr<MemberGraph>& graph : {first, second}) {
        EXPECT_NE(std::find(graph->writes.begin(), graph->writes.end(), "state\\state=stopped"),
                  graph->writes.end());
        EXPECT_EQ(graph->position, 900);
        EXPECT_EQ(graph->start, 55) << "the caller's start time";
        EXPECT_EQ(graph->state, u"running");
    }
    group->Remove(a.Get());
    group->Remove(b.Get());
}

TEST_F(VideoSyncTest, SeekingKeepsTheRunStateAndTimesAreTheLargestOfTheMembers) {
    ComPtr<MemberGraph> first(new MemberGraph());
    first->duration = 10;
    ComPtr<MemberGraph> second(new MemberGraph());
    second->duration = 40;
    const ComPtr<CVideoSource> a = Member(first);
    const ComPtr<CVideoSource> b = Member(second);
    group->Add(a.Get());
    group->Add(b.Get());

    EXPECT_EQ(group->Seek(700), S_OK);
    EXPECT_FALSE(group->IsRunning()) << "a paused group stays paused";
    EXPECT_EQ(first->position, 700);
    EXPECT_EQ(second->position, 700);
    second->position = 750;
    EXPECT_EQ(group->GetGraphTime(), 750);
    EXPECT_EQ(group->GetDuration(), 40);

    group->RunAll();
    group->Seek(20);
    EXPECT_TRUE(group->IsRunning()) << "a running group runs again";
    EXPECT_EQ(first->position, 20);

    EXPECT_EQ(group->PutComplete(1000), S_OK);
    EXPECT_EQ(second->writes.back(), "state\\complete=1000");
    // A failed state read counts as not running.
    first->stateReadFails = second->stateReadFails = true;
    EXPECT_FALSE(group->IsRunning());
    group->Remove(a.Get());
    group->Remove(b.Get());
}

TEST_F(VideoSyncTest, UnloadedMembersAreSkipped) {
    const ComPtr<CVideoSource> a = Member(nullptr);
    const ComPtr<CVideoSource> b = Member(nullptr);
    group->Add(a.Get());
    group->Add(b.Get());
    EXPECT_EQ(group->GetGraphTime(), 0);
    EXPECT_FALSE(group->IsRunning());
    EXPECT_EQ(group->RunAll(), 0);
    group->Remove(a.Get());
    group->Remove(b.Get());
}

// A source that joins the group it is in, which it alone holds, keeps a live group.
TEST_F(VideoSyncTest, AttachingToTheOwnGroupKeepsItAndAttachingToNoneMakesAPrivateOne) {
    ComPtr<MemberGraph> graph(new MemberGraph());
    ComPtr<CVideoSource> source = Member(graph);
    ComPtr<CVideoSync> own = source->syncGroup;
    ASSERT_TRUE(own);
    EXPECT_EQ(source->syncGroupId, own->GetId()) << "made with the source";
    CVideoSync* raw = own.Get();
    own.Reset();  // the source alone holds its group now

    EXPECT_EQ(source->AttachSync(raw), S_OK);
    EXPECT_EQ(source->syncGroup.Get(), raw);
    EXPECT_EQ(raw->GetCount(), 1);
    EXPECT_EQ(source->AttachSync(raw), S_OK);
    EXPECT_EQ(raw->GetCount(), 1) << "joined once, not twice";

    EXPECT_EQ(source->AttachSync(group.Get()), S_OK);
    EXPECT_EQ(group->GetCount(), 1);
    EXPECT_EQ(source->syncGroupId, group->GetId());

    EXPECT_EQ(source->AttachSync(nullptr), S_OK);
    EXPECT_EQ(group->GetCount(), 0);
    EXPECT_NE(source->syncGroup.Get(), group.Get());
    EXPECT_EQ(source->syncGroup->GetCount(), 1);
    EXPECT_EQ(source->syncGroupId, source->syncGroup->GetId());

    // A source that goes leaves its group.
    source->AttachSync(group.Get());
    source.Reset();
    EXPECT_EQ(group->GetCount(), 0);
}

}  // namespace
