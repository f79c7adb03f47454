// Help and the scene panels of the views: the guide opened beside the program, and every
// panel's scene buttons following the scene list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"

namespace {

TEST(MainDialogHelpTest, OpensTheQuotedGuideBesideTheProgram) {
    module_testing::SetExecutableFolder(u"C:\\Program Files\\Studio");
    haldor::ui::testing::TakeShellExecuteRequests();
    CHaldorDlg dialog;
    dialog.m_hWnd = reinterpret_cast<HWND>(0x42);

    dialog.ShowHelp();

    const auto requests = haldor::ui::testing::TakeShellExecuteRequests();
    module_testing::ResetExecutableFolder();
    dialog.m_hWnd = nullptr;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, reinterpret_cast<HWND>(0x42));
    EXPECT_EQ(requests[0].verb, u"open");
    EXPECT_EQ(requests[0].file, u"\"C:\\Program Files\\Studio\\Haldor\\Haldor.pdf\"");
    EXPECT_EQ(requests[0].parameters, u"");
    EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);
}

class ScenePanelsTest : public ::testing::Test {
protected:
    // Through the dialog, which takes each view out of its list before the view goes: a view's
    // pages give back the views they borrowed on the way out and must not find one half gone.
    void TearDown() override { EXPECT_EQ(dialog.SetViewCount(0), S_OK); }

    void AddScenes(int count) {
        for (int i = 0; i < count; ++i) {
            ComPtr<CVideoPlaceConfig> scene;
            ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
            scene->name = SceneName(i).c_str();
            dialog.presentation.placements.push_back(scene);
        }
    }

    CHaldorView& AddView(INT currentScene) {
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, static_cast<INT>(dialog.m_views.size()));
        view->m_currentSceneRef.number = currentScene;
        dialog.m_views.push_back(std::move(view));
        return *dialog.m_views.back();
    }

    // The captions of the shown buttons, with "-" for a hidden one.
    static std::vector<std::u16string> Buttons(const CPropsDlg& panel) {
        std::vector<std::u16string> buttons;
        for (INT k = 0; k < CPropsDlg::kSceneButtonCount; ++k) {
            buttons.push_back(panel.m_sceneButtonShown[k]
                                  ? std::u16string(panel.m_sceneButtonCaptions[k].GetString())
                                  : u"-");
        }
        return buttons;
    }

    static std::u16string SceneName(int number) {
        CString name;
        name.Format(u"S%d", number);
        return std::u16string(name.GetString());
    }

    static std::vector<std::u16string> Expected(int firstScene, int sceneCount) {
        std::vector<std::u16string> buttons;
        for (int k = 0; k < CPropsDlg::kSceneButtonCount; ++k) {
            const int number = firstScene + k;
            buttons.push_back(number < sceneCount    ? SceneName(number)
                              : number == sceneCount ? u"+"
                                                     : u"-");
        }
        return buttons;
    }

    CHaldorDlg dialog;
};

TEST_F(ScenePanelsTest, EveryViewsPanelPagesAndNamesTheScenes) {
    struct Case {
        int scenes;
        INT firstBefore;
        INT firstAfter;  // pulled back so that no page past the last row shows
        BOOL scrollBar;
        INT scrollRows;
    };
    const Case cases[] = {
        {0, 6, 0, 0, 0},   // only the free button
        {5, 3, 0, 0, 0},   // fits: the grid starts at the first scene
        {11, 0, 0, 0, 0},  // 11 scenes and the free button fill the four rows
        {12, 0, 0, 1, 5},  // the free button needs a fifth row
        {14, 9, 3, 1, 5},  // pulled back to the last full page
        {20, 6, 6, 1, 7},  // a page in range stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenes);
        ASSERT_EQ(dialog.SetViewCount(0), S_OK);
        dialog.presentation.placements.clear();
        AddScenes(c.scenes);
        CHaldorView& program = AddView(c.scenes > 0 ? 0 : SceneRef::kNone);
        CHaldorView& second = AddView(SceneRef::kNone);
        for (CHaldorView* view : {&program, &second}) {
            view->m_scenePanel->m_firstShownScene = c.firstBefore;
        }

        EXPECT_EQ(dialog.RefreshAllPropsPanels(), 0);

        for (CHaldorView* view : {&program, &second}) {
            const CPropsDlg& panel = *view->m_scenePanel;
            EXPECT_EQ(panel.m_firstShownScene, c.firstAfter);
            EXPECT_EQ(panel.m_scrollBarShown, c.scrollBar);
            EXPECT_EQ(panel.m_scrollRowCount, c.scrollRows);
            EXPECT_EQ(Buttons(panel), Expected(c.firstAfter, c.scenes));
        }
        // The panels show their views' current scenes again.
        EXPECT_EQ(program.m_scenePanel->m_sceneNameText, c.scenes > 0 ? u"S0" : u"");
        EXPECT_EQ(second.m_scenePanel->m_sceneNameText, u"");
    }
}

TEST_F(ScenePanelsTest, ARenamedOrRemovedSceneShowsAfterTheRefresh) {
    AddScenes(3);
    CHaldorView& view = AddView(2);
    dialog.RefreshAllPropsPanels();
    EXPECT_EQ(view.m_scenePanel->m_sceneNameText, u"S2");

    dialog.presentation.placements.front()->name = u"Renamed";
    dialog.presentation.placements.pop_back();
    // The scene list changed: the views' scene numbers are checked, then the panels refresh.
    EXPECT_EQ(dialog.ClampViewSceneIndices(), 0);

    EXPECT_EQ(view.m_currentSceneRef.number, 1);
    EXPECT_EQ(view.m_scenePanel->m_sceneNameText, u"S1");
    const std::vector<std::u16string> buttons = Buttons(*view.m_scenePanel);
    EXPECT_EQ(std::vector<std::u16string>(buttons.begin(), buttons.begin() + 4),
              (std::vector<std::u16string>{u"Renamed", u"S1", u"+", u"-"}));
}

TEST_F(ScenePanelsTest, ScrollingToASceneMovesTheGridByWholeRows) {
    AddScenes(30);
    CHaldorView& view = AddView(0);
    CPropsDlg& panel = *view.m_scenePanel;
    dialog.RefreshAllPropsPanels();
    struct Step {
        INT scene;
        INT first;
    };
    // Down: just far enough that the scene's row is the last shown; up: its row is the first.
    for (const Step& step :
         {Step{11, 0}, Step{12, 3}, Step{25, 15}, Step{16, 15}, Step{14, 12}, Step{0, 0}}) {
        SCOPED_TRACE(step.scene);
        panel.SetCurrentScene(SceneRef(step.scene), TRUE);
        EXPECT_EQ(panel.m_firstShownScene, step.first);
        EXPECT_EQ(view.m_currentSceneRef.number, step.scene);
        EXPECT_EQ(panel.m_sceneButtonCaptions[step.scene - step.first], SceneName(step.scene));
    }
}

}  // namespace
