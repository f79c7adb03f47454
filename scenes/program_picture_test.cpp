// End to end on the stand-ins: the built-in presentation with picture items, the render thread
// pacing frames on the manual clock, and switches of the program view. What the engine composes
// for the program view's window is the picture of the scene the view shows, the moment the switch
// is made, and through a transition until its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_dialog_messages.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_position.h"
#include "scenes/running_dialog_test_support.h"
#include "scenes/view_transition.h"

namespace {

class ProgramPictureTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        view = &View(0);
    }

    // Switches the program view to the listed scene `number`, holding the render lock across
    // the switch so that no frame is composed in the middle; answers the due time of the frame
    // composed last before it.
    LONGLONG SwitchTo(INT number, INT transitionAllowed, const WCHAR* token = nullptr) {
        // A scene load marks the recordings under the outputs lock, which comes first.
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        view->m_currentSceneRef.number = number;
        EXPECT_EQ(dialog.LoadSceneInView(0, 1, token, transitionAllowed), S_OK);
        return LastDue();
    }

    std::vector<std::u16string> TransitionsDone() const {
        std::vector<std::u16string> done;
        for (const std::u16string& script : page.scripts) {
            if (script.find(u"OnTransitionDone") != std::u16string::npos) {
                done.push_back(script);
            }
        }
        return done;
    }

    CHaldorView* view = nullptr;
};

TEST_F(ProgramPictureTest, TheProgramViewShowsTheSceneItIsSwitchedTo) {
    AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    AddPicture(Scene(1), kBlue, RectF{0, 0, 1, 1});
    AddPicture(Scene(1), kGreen, RectF{0, 0, 0.5f, 0.5f});

    WaitForFrameAfter(SwitchTo(0, 0));
    EXPECT_EQ(ProgramPixel(8, 4), kRed);
    EXPECT_EQ(ProgramPixel(48, 27), kRed);
    EXPECT_GT(Scene(0).shownUses, 0);
    EXPECT_EQ(Scene(1).shownUses, 0) << "an idle scene keeps nothing running";

    // A cut: the first frame after the switch shows the new scene whole.
    WaitForFrameAfter(SwitchTo(1, 0));
    EXPECT_EQ(ProgramPixel(8, 4), kGreen);
    EXPECT_EQ(ProgramPixel(48, 27), kBlue);
    EXPECT_EQ(Scene(0).shownUses, 0);
    EXPECT_TRUE(Scene(0).items.front()->active == 0) << "the scene left lets its items go";
}

TEST_F(ProgramPictureTest, ATransitionFadesTheOldSceneOutUntilItsEnd) {
    AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    AddPicture(Scene(1), kBlue, RectF{0, 0, 1, 1});
    WaitForFrameAfter(SwitchTo(1, 0));
    ASSERT_EQ(ProgramPixel(32, 18), kBlue);

    dialog.m_settings.m_currentTransition = u"fade";
    dialog.m_settings.m_transitionTime = 500;
    const LONGLONG switched = SwitchTo(0, 1, u"t1");
    const CViewTransition& transition = *view->m_transition;

    // Caught in the middle: the old scene, drawn over the new one, is faded out by the progress
    // of the frame composed last.
    bool caught = false;
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] {
        CAutoLock lock(&dialog.m_renderLock);
        const float progress = transition.m_registers[3];
        if (LastDue() < switched + 2 * kPeriod || progress < 0.2f || progress > 0.8f) {
            return false;
        }
        const std::uint32_t pixel = ProgramPixel(32, 18);
        const int red = static_cast<int>((pixel >> 16) & 0xFF);
        const int blue = static_cast<int>(pixel & 0xFF);
        EXPECT_NEAR(red, 255 * progress, 3) << "the new scene shows through by the progress";
        EXPECT_NEAR(blue, 255 * (1 - progress), 3);
        caught = true;
        return true;
    }));
    EXPECT_TRUE(caught);

    // Once the progress passes 1 the render thread posts the end once; the UI thread finishes
    // the transition and the next frames show the new scene alone.
    std::vector<WPARAM> ends;
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] {
        for (WPARAM number : mainWindow.Take(main_dialog_message::kViewTransitionEnd)) {
            ends.push_back(number);
        }
        return !ends.empty();
    }));
    EXPECT_EQ(ends, std::vector<WPARAM>{0});
    EXPECT_TRUE(TransitionsDone().empty()) << "the token is answered when the UI thread finishes";
    dialog.OnViewTransitionDone(0);
    LONGLONG finished = 0;
    {
        CAutoLock lock(&dialog.m_renderLock);
        EXPECT_EQ(transition.m_startTime, 0);
        EXPECT_TRUE(transition.m_objectText.IsEmpty());
        finished = LastDue();
    }
    WaitForFrameAfter(finished);
    EXPECT_EQ(ProgramPixel(32, 18), kRed);
    ASSERT_EQ(TransitionsDone().size(), 1u);
    EXPECT_NE(TransitionsDone()[0].find(u"view:0,tr:t1"), std::u16string::npos);
    EXPECT_TRUE(mainWindow.Take(main_dialog_message::kViewTransitionEnd).empty()) << "posted once";
}

}  // namespace

namespace {

// A user drags an item in the program view's preview window; the next program picture shows it
// at its new place.
TEST_F(ProgramPictureTest, AnItemDraggedInThePreviewMovesInTheProgramPicture) {
    using haldor::ui::testing::InjectPointer;
    using haldor::ui::testing::PointerAction;
    AddPicture(Scene(0), kBlue, RectF{0, 0, 1, 1});
    CVideoItem* red = AddPicture(Scene(0), kRed, RectF{0, 0, 0.5f, 0.5f});
    WaitForFrameAfter(SwitchTo(0, 0));
    ASSERT_EQ(ProgramPixel(8, 4), kRed);
    ASSERT_EQ(ProgramPixel(48, 27), kBlue);

    CVideoDlg& preview = *view->m_videoDlg;
    ShowWindow(parent, SW_SHOW);
    preview.ShowWindow(SW_SHOW);
    ASSERT_TRUE(::MoveWindow(preview.GetSafeHwnd(), 0, 0, 256, 144, FALSE));
    const auto screen = [&preview](POINT point) {
        preview.ClientToScreen(&point);
        return point;
    };
    for (const auto& [action, point] : {std::pair{PointerAction::kMove, POINT{64, 36}},
                                        std::pair{PointerAction::kLeftDown, POINT{64, 36}},
                                        std::pair{PointerAction::kMove, POINT{128, 72}},
                                        std::pair{PointerAction::kMove, POINT{192, 108}},
                                        std::pair{PointerAction::kLeftUp, POINT{192, 108}}}) {
        InjectPointer(action, screen(point));
        haldor::ui::testing::PumpUntilIdle();
    }
    {
        CAutoLock lock(&dialog.m_renderLock);
        const RectF moved = red->GetPosRect().Get();
        EXPECT_FLOAT_EQ(moved.left, 0.5f);
        EXPECT_FLOAT_EQ(moved.top, 0.5f);
    }
    WaitForFrameAfter(LastDue());
    EXPECT_EQ(ProgramPixel(8, 4), kBlue);
    EXPECT_EQ(ProgramPixel(48, 27), kRed);
}

}  // namespace
