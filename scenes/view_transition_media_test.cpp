// Stinger and luma transitions: the clip's cut and end points, its overlay, and the frames that
// take the old picture away at the cut and end the transition with the clip.
#include <gtest/gtest.h>

#include <string>

#include "app/main_dialog_messages.h"
#include "common/globals/global_objects.h"
#include "scenes/render_thread_test_support.h"
#include "scenes/scene_config.h"
#include "sources/source_graph_test_support.h"

namespace {

using render_thread_testing::PostTarget;

constexpr LONGLONG kClipSecond = 10000000;

// A clip of `length` (100 ns).
std::string ClipOf(LONGLONG length) {
    std::string descriptor = ClipDescriptor();
    const std::string tenSeconds = "100000000";
    descriptor.replace(descriptor.find(tenSeconds), tenSeconds.size(), std::to_string(length));
    return descriptor;
}

class MediaTransitionTest : public ::testing::Test {
protected:
    MediaTransitionTest() {
        render_thread_testing::AttachEngine(dialog);
        dialog.m_settings.m_outputWidth = 64;
        dialog.m_settings.m_outputHeight = 36;
        EXPECT_EQ(CreateVideoPlaceConfig(shownScene), S_OK);
        shownScene->SetOwnerDialog(&dialog);
        view.m_videoDlg->SetScene(shownScene.Get());
        fiveSeconds = stage.MediaFile("stinger.mp4", ClipOf(5 * kClipSecond));
    }
    ~MediaTransitionTest() override {
        if (dialog.m_views.front()) {
            transition.m_mediaItem.Reset();
            view.m_videoDlg->SetScene(nullptr);
        }
        shownScene.Reset();
        render_thread_testing::ReleaseEngine(dialog);
    }

    media_graph_testing::MediaGraphHooks MediaGraph() {
        return *media_graph_testing::MediaGraphHooks::Of(
            transition.m_mediaItem->source->graphObject.Get());
    }
    LONGLONG Now() {
        REFERENCE_TIME now = 0;
        dialog.m_videoThread->m_clock->GetTime(&now);
        return now;
    }
    void ComposeAt(LONGLONG time) { dialog.m_videoThread->ComposeFrame(time, time); }

    // The clip's position moves with the clock while it plays: only the test moves it here.
    haldor::ManualClock clock;
    GlobalObjectsScope globals;
    SourceGraphStage stage;
    CHaldorDlg dialog;
    CHaldorView& view = render_thread_testing::AddView(dialog);
    CViewTransition& transition = *view.m_transition;
    ComPtr<CVideoPlaceConfig> shownScene;
    std::u16string fiveSeconds;
};

TEST_F(MediaTransitionTest, TheIdGivesTheKindAndTheCutPoint) {
    const std::u16string clip = fiveSeconds;
    struct Case {
        std::u16string id;
        HRESULT result;
        INT kind;
        LONGLONG cut;
    };
    const Case cases[] = {
        {u"stinger:" + clip + u"*20000000", S_OK, kTransitionStinger, 2 * kClipSecond},
        {u"stinger:" + clip, S_OK, kTransitionStinger, 25000000},
        {u"stinger:" + clip + u"*200000000", S_OK, kTransitionStinger, 25000000},
        {u"stinger:" + clip + u"*-5", S_OK, kTransitionStinger, 25000000},
        {u"luma:" + clip + u"*20000000", S_OK, kTransitionLuma, 5 * kClipSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id.begin(), c.id.end()));
        EXPECT_EQ(transition.SetTransition(c.id.c_str()), c.result);
        EXPECT_EQ(transition.m_kind, c.kind);
        ASSERT_TRUE(transition.m_mediaItem);
        EXPECT_EQ(transition.m_endPoint, 5 * kClipSecond);
        EXPECT_EQ(transition.m_cutPoint, c.cut);
    }
    const std::u16string missing = u"stinger:" + clip + u"-missing.mp4";
    EXPECT_TRUE(FAILED(transition.SetTransition(missing.c_str())));
    EXPECT_EQ(transition.m_kind, kTransitionNone);
    EXPECT_FALSE(transition.m_mediaItem);
}

TEST_F(MediaTransitionTest, TheSameFileKeepsItsMediaItem) {
    const std::u16string first = u"stinger:" + fiveSeconds;
    ASSERT_EQ(transition.SetTransition(first.c_str()), S_OK);
    const CVideoItem* item = transition.m_mediaItem.Get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(transition.SetTransition(first.c_str()), S_OK);
    EXPECT_EQ(transition.m_mediaItem.Get(), item);
    const std::u16string recut = u"stinger:" + fiveSeconds + u"*10000000";
    ASSERT_EQ(transition.SetTransition(recut.c_str()), S_OK);
    EXPECT_EQ(transition.m_mediaItem.Get(), item) << "another cut of the same clip";
    EXPECT_EQ(transition.m_cutPoint, kClipSecond);
    EXPECT_EQ(transition.m_mediaItem->source->sourceFlags & 0x8000000u, 0x8000000u);
}

TEST_F(MediaTransitionTest, AStingerCoversTheSwitchUntilItsCutAndEndsWithItsClip) {
    PostTarget target;
    dialog.m_hWnd = target.hwnd;
    const std::u16string id = u"stinger:" + fiveSeconds + u"*20000000";
    ASSERT_EQ(transition.SetTransition(id.c_str()), S_OK);
    ComPtr<CVideoPlaceConfig> oldScene;
    ASSERT_EQ(CreateVideoPlaceConfig(oldScene), S_OK);
    oldScene->SetOwnerDialog(&dialog);
    ASSERT_EQ(transition.Prepare(oldScene.Get(), nullptr), S_OK);
    ASSERT_EQ(transition.Begin(u"t1", 0), S_OK);
    const LONGLONG start = transition.m_startTime;
    ASSERT_GT(start, 0);

    ComposeAt(start);
    const CString clipText = transition.m_mediaItem->GetRenderText();
    ASSERT_NE(clipText.Find(transition.m_mediaItem->source->objectId.GetString()), -1);
    EXPECT_NE(transition.m_objectText.Find(clipText.GetString()), -1)
        << "the clip is drawn over the overlay";
    EXPECT_TRUE(transition.m_transitionObject);

    MediaGraph().SetGraphTime(2 * kClipSecond - 1);
    ComposeAt(start + kClipSecond);
    EXPECT_TRUE(transition.m_transitionObject) << "before the cut";
    MediaGraph().SetGraphTime(2 * kClipSecond);
    ComposeAt(start + 2 * kClipSecond);
    EXPECT_FALSE(transition.m_transitionObject) << "the old picture goes at the cut";
    EXPECT_TRUE(target.Take(main_dialog_message::kViewTransitionEnd).empty());

    MediaGraph().SetGraphTime(5 * kClipSecond);
    ComposeAt(start + 5 * kClipSecond);
    EXPECT_EQ(target.Take(main_dialog_message::kViewTransitionEnd), std::vector<WPARAM>{0});
    ComposeAt(start + 6 * kClipSecond);
    EXPECT_TRUE(target.Take(main_dialog_message::kViewTransitionEnd).empty()) << "posted once";
    dialog.m_hWnd = nullptr;
}

TEST_F(MediaTransitionTest, AClipThatNeverReachesItsEndEndsHalfASecondLate) {
    PostTarget target;
    dialog.m_hWnd = target.hwnd;
    const std::u16string id = u"luma:" + fiveSeconds;
    ASSERT_EQ(transition.SetTransition(id.c_str()), S_OK);
    ASSERT_EQ(transition.Prepare(nullptr, nullptr), S_OK);
    ASSERT_EQ(transition.Begin(u"", 0), S_OK);
    const LONGLONG start = transition.m_startTime;
    MediaGraph().SetGraphTime(kClipSecond);

    ComposeAt(start + 5 * kClipSecond + 5000000);
    EXPECT_TRUE(target.Take(main_dialog_message::kViewTransitionEnd).empty());
    ComposeAt(start + 5 * kClipSecond + 5000001);
    EXPECT_EQ(target.Take(main_dialog_message::kViewTransitionEnd), std::vector<WPARAM>{0});
    dialog.m_hWnd = nullptr;
}

TEST_F(MediaTransitionTest, ALumaOverlayMasksThroughTheClip) {
    const std::u16string id = u"luma:" + fiveSeconds;
    ASSERT_EQ(transition.SetTransition(id.c_str()), S_OK);
    ASSERT_EQ(transition.Prepare(nullptr, nullptr), S_OK);
    ASSERT_EQ(transition.Begin(u"", 0), S_OK);
    ComposeAt(transition.m_startTime);
    const CString& text = transition.m_objectText;
    EXPECT_NE(text.Find(u"text=\"{shader_maskedgebitmap_inv}\""), -1);
    EXPECT_NE(text.Find(u"regs=\"0,"), -1);
    const CString addon = u"addonobj=\"" + transition.m_mediaItem->source->objectId + u"\"";
    EXPECT_NE(text.Find(addon.GetString()), -1);
}

TEST_F(MediaTransitionTest, FinishingPausesTheClipAndAnswersTheToken) {
    const std::u16string id = u"stinger:" + fiveSeconds;
    ASSERT_EQ(transition.SetTransition(id.c_str()), S_OK);
    ASSERT_EQ(transition.Prepare(nullptr, nullptr), S_OK);
    ASSERT_EQ(transition.Begin(u"", 0), S_OK);
    BSTR state = nullptr;
    ASSERT_EQ(transition.m_mediaItem->source->graphObject->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(CString(state), u"running");
    SysFreeString(state);

    ASSERT_EQ(transition.Finish(), S_OK);

    state = nullptr;
    ASSERT_EQ(transition.m_mediaItem->source->graphObject->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(CString(state), u"paused");
    SysFreeString(state);
}

// Shut-down lets go of the views one by one: the program view's clip goes while its view is
// already out of the list.
TEST_F(MediaTransitionTest, TheClipGoesWithItsViewAtShutDown) {
    const std::u16string id = u"stinger:" + fiveSeconds;
    ASSERT_EQ(transition.SetTransition(id.c_str()), S_OK);
    ASSERT_TRUE(transition.m_mediaItem);
    CVideoSource* clip = transition.m_mediaItem->source.Get();
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->graphObject);

    ASSERT_EQ(media_graph_testing::LiveGraphs().size(), 1u);

    dialog.m_views.front().reset();

    EXPECT_TRUE(media_graph_testing::LiveGraphs().empty()) << "the clip's graph went with it";
}

}  // namespace
