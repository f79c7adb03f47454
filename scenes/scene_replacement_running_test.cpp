// Replacing the program view's scene while the render thread composes it: the running item and
// its source stay the same objects, every use count ends where it started, and frames go on.
#include <gtest/gtest.h>

#include "platform/text/bstr.h"
#include "scenes/running_dialog_test_support.h"
#include "scenes/scene_replacement.h"
#include "sources/video_source.h"

namespace {

class SceneReplacementRunningTest : public render_thread_testing::RunningDialogTest {
protected:
    CString SceneXml() {
        BSTR value = nullptr;
        EXPECT_EQ(dialog.GetProperty(u"sceneconfig:0", &value, 255), S_OK);
        CString text(value != nullptr ? value : u"");
        SysFreeString(value);
        return text;
    }
};

TEST_F(SceneReplacementRunningTest, TheRunningItemKeepsItsSourceWhileFramesAreComposed) {
    CVideoItem* running = AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    View(0).m_currentSceneRef.number = 0;
    ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
    WaitForFrameAfter(LastDue());
    ASSERT_EQ(running->active, 1);
    const ComPtr<CVideoSource> source = running->source;
    const INT shownUsers = source->shownUsers;
    const INT sceneUses = Scene(0).shownUses;

    for (int i = 0; i < 5; ++i) {
        running->GetPosRect() = RectF{0.1f * static_cast<float>(i), 0, 1, 1};
        const CString moved = SceneXml();
        running->GetPosRect() = RectF{0, 0, 1, 1};
        ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), moved, -1), S_OK);
        WaitForFrameAfter(LastDue());

        ASSERT_EQ(Scene(0).items.size(), 1u);
        EXPECT_EQ(Scene(0).items.front().Get(), running);
        EXPECT_EQ(running->source.Get(), source.Get());
        EXPECT_FLOAT_EQ(running->GetPosRect().left, 0.1f * static_cast<float>(i));
        EXPECT_EQ(source->shownUsers, shownUsers);
        EXPECT_EQ(Scene(0).shownUses, sceneUses);
        EXPECT_EQ(source->items.size(), 1u);
    }
}

}  // namespace
