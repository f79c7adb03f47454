// How media follow scene loads and switches: the play-on-load rule by the source's settings and
// where the item is, the pause of media the program view no longer uses, and the walk into
// groups.
#include <gtest/gtest.h>

#include "outputs/output_entry.h"
#include "platform/text/bstr.h"
#include "scenes/haldor_view.h"
#include "scenes/render_view_test_support.h"
#include "scenes/scene_playback.h"
#include "scenes/scene_test_support.h"
#include "scenes/scene_use_ref.h"
#include "scenes/video_dlg.h"

namespace {

class ScenePlaybackTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        program = &render_thread_testing::AddView(dialog);
    }
    void TearDown() override {
        program->m_videoDlg->SetScene(nullptr);
        dialog.m_views.clear();
        SceneUsersTest::TearDown();
    }

    static std::u16string State(CVideoSource& source) {
        BSTR state = nullptr;
        source.graphObject->GetText(u"state\\state", &state);
        const std::u16string text = state != nullptr ? std::u16string(state) : std::u16string();
        SysFreeString(state);
        return text;
    }
    static LONGLONG Position(CVideoSource& source) {
        LONGLONG time = -1;
        source.graphObject->GetInt64(u"stats\\graphtime", &time);
        return time;
    }

    CHaldorView* program = nullptr;
};

TEST_F(ScenePlaybackTest, ThePlayOnLoadRuleFollowsTheSettingsAndTheProgramScene) {
    struct Case {
        const char* name;
        INT startOnLoad;
        INT rememberPosition;
        bool inProgramScene;
        bool runningBefore;
        const char16_t* state;  // afterwards
        bool rewound;
        INT lastRunState;
    };
    const Case cases[] = {
        {"starts on load in the program scene", 1, 1, true, false, u"running", false, 1},
        {"keeps running in the program scene", 1, 1, true, true, u"running", false, 1},
        {"a loaded scene that is not the program's pauses", 1, 1, false, true, u"paused", false, 1},
        {"no start on load pauses", 0, 1, true, true, u"paused", false, 0},
        {"forgetting the position rewinds a running clip", 1, 0, true, true, u"running", true, 1},
        {"forgetting the position rewinds without a start too", 0, 0, true, false, u"paused", true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        ComPtr<CVideoPlaceConfig> other = NewScene(true);
        CVideoItem* item = AddItem(*scene);
        SceneUseRef holder;
        holder.Assign(scene.Get(), 0);
        program->m_videoDlg->SetScene(c.inProgramScene ? scene.Get() : other.Get());
        CVideoSource& source = *item->source;
        ASSERT_TRUE(source.graphObject);
        ASSERT_NE(source.playable, 0);
        source.StartOnLoad = c.startOnLoad;
        source.RememberPosition = c.rememberPosition;
        source.LastPosition = 30000000;
        source.graphObject->SetText(u"state\\state", c.runningBefore ? u"running" : u"paused");
        source.graphObject->SetInt64(u"stats\\graphtime", 20000000);

        scene->ApplyPlaybackOnLoad();

        EXPECT_EQ(State(source), c.state);
        EXPECT_EQ(source.LastRunState, c.lastRunState);
        if (c.rewound) {
            EXPECT_EQ(source.LastPosition, 0);
            EXPECT_LT(Position(source), 10000000);
        } else {
            EXPECT_EQ(source.LastPosition, 30000000);
            EXPECT_GE(Position(source), 20000000);
        }
        program->m_videoDlg->SetScene(nullptr);
    }
}

TEST_F(ScenePlaybackTest, TheRulesReachTheMediaInsideAGroup) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* inner = AddItem(*group->source->nestedScene);
    program->m_videoDlg->SetScene(scene.Get());
    CVideoSource& source = *inner->source;
    ASSERT_TRUE(source.graphObject);
    source.StartOnLoad = 1;

    scene->ApplyPlaybackOnLoad();
    EXPECT_EQ(State(source), u"running");

    ComPtr<CVideoPlaceConfig> next = NewScene(true);
    SceneUseRef keep;
    keep.Assign(scene.Get(), 0);
    program->m_videoDlg->SetScene(next.Get());
    scene->PausePlayback();
    EXPECT_EQ(State(source), u"paused") << "the program view no longer uses the clip";
}

TEST_F(ScenePlaybackTest, MediaStillUsedByTheProgramSceneKeepPlaying) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    program->m_videoDlg->SetScene(scene.Get());
    CVideoSource& source = *item->source;
    ASSERT_TRUE(source.graphObject);
    source.graphObject->SetText(u"state\\state", u"running");

    ComPtr<CVideoPlaceConfig> old = NewScene(true);
    CVideoItem* sameClip = AddItem(*old);
    sameClip->SetSource(&source);
    old->PausePlayback();

    EXPECT_EQ(State(source), u"running");
}

// A replay viewer that starts with its scene lets the replay it shows run: the output's schedule
// pauses its hold.
TEST_F(ScenePlaybackTest, AReplayViewerStartingWithItsSceneActivatesItsReplay) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene, u"replay1", SOURCE_KIND_OUTPUT_VIEWER);
    program->m_videoDlg->SetScene(scene.Get());
    OutputEntry& replay = dialog.m_outputs[CString(u"replay1")];
    replay.channelName = u"replay1";
    replay.writer.targetType = kTargetReplay;
    replay.writer.scheduleEnabled = 1;
    ASSERT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                               reinterpret_cast<void**>(replay.writer.writerGraph.GetAddressOf())),
              S_OK);
    item->source->StartOnLoad = 1;

    scene->ApplyPlaybackOnLoad();

    EXPECT_EQ(replay.writer.scheduleEnabled, 0);
    dialog.m_outputs.clear();
}

}  // namespace
