// The scene panel on the main dialog with its render thread running: a picture file dropped on the
// source list or chosen through the Add menu becomes an item of the program view's scene, a row
// of the list and a part of the program picture; Space on its row hides it from the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dialogs/native_dialog_templates.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_template.h"
#include "items/video_item.h"
#include "platform/controls/controls.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "scenes/haldor_view.h"
#include "scenes/running_dialog_test_support.h"

namespace {

// A point of the quarter the first added item of a scene takes.
constexpr POINT kFirstPlace{16, 9};

class ScenePanelProgramTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        ASSERT_TRUE(RegisterControlClasses());
        RegisterNativeDialogTemplates();
        RegisterPropsDialogTemplate();
        ShowSceneInProgramView(0);
        ASSERT_TRUE(Panel().Create(kPropsDlgTemplate, CWnd::FromHandle(parent)));
    }
    void TearDown() override {
        Panel().DestroyWindow();
        haldor::ui::testing::ResetInputState();
        RunningDialogTest::TearDown();
    }

    CPropsDlg& Panel() { return *View(0).m_scenePanel; }

    // Waits until the program picture shows `colour` at `point`; false when it never does.
    bool WaitForProgramPixel(POINT point, std::uint32_t colour) {
        return render_thread_testing::RunFramesUntil([&] {
            CAutoLock lock(&dialog.m_renderLock);
            return ProgramPixel(point.x, point.y) == colour;
        });
    }
};

// How the picture reaches the scene: dropped on the list, or chosen from the Add button's menu
// (its first entry, a media file) and the file dialog.
enum class AddWay { kDrop, kAddMenu };

class PictureAddedOnThePanelTest : public ScenePanelProgramTest,
                                   public ::testing::WithParamInterface<AddWay> {};

TEST_P(PictureAddedOnThePanelTest, ShowsInTheProgramUntilSpaceOnItsRowHidesIt) {
    // What the scene shows before the picture comes.
    LONGLONG shown = 0;
    {
        CAutoLock lock(&dialog.m_renderLock);
        shown = LastDue();
    }
    WaitForFrameAfter(shown);
    std::uint32_t empty = 0;
    {
        CAutoLock lock(&dialog.m_renderLock);
        empty = ProgramPixel(kFirstPlace.x, kFirstPlace.y);
    }
    ASSERT_NE(empty, kRed);

    CFileDropListCtrl& list = Panel().m_sourceList;
    const std::u16string picture = PictureFile(kRed);
    if (GetParam() == AddWay::kDrop) {
        ASSERT_TRUE(haldor::mfc::testing::DropFiles(list.m_hWnd, {picture}));
    } else {
        haldor::ui::testing::ScriptMenuChoice(1);
        haldor::ui::testing::ScriptFileDialogAnswer({true, {picture}});
        Panel().SendMessage(WM_COMMAND, MAKEWPARAM(props_dlg_ids::kAddButton, BN_CLICKED),
                            reinterpret_cast<LPARAM>(Panel().m_addButton.m_hWnd));
        EXPECT_EQ(haldor::ui::testing::TakeShownFileDialogs().size(), 1u);
    }
    haldor::ui::testing::PumpUntilIdle();
    CVideoPlaceConfig& scene = Scene(0);
    ASSERT_EQ(scene.items.size(), 1u);
    CVideoItem* item = scene.items.front().Get();
    EXPECT_EQ(item->active, 1) << "the program view shows the scene";
    ASSERT_EQ(list.GetItemCount(), 1) << "the picture is a row";
    EXPECT_TRUE(WaitForProgramPixel(kFirstPlace, kRed));

    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
    haldor::ui::testing::InjectKey(VK_SPACE, true);
    haldor::ui::testing::InjectKey(VK_SPACE, false);
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(item->GetVisible(), 0);
    EXPECT_TRUE(WaitForProgramPixel(kFirstPlace, empty)) << "the hidden picture leaves the program";
}

INSTANTIATE_TEST_SUITE_P(Ways, PictureAddedOnThePanelTest,
                         ::testing::Values(AddWay::kDrop, AddWay::kAddMenu));

}  // namespace
