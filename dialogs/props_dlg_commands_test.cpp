// The scene panel's small buttons: the page events that tell the main page where a button was
// clicked, the list buttons, and the scene and preset menus the panel shows itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/automation/haldor_proxy.h"
#include "devices/control_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/native_dialog_templates.h"
#include "dialogs/props_dlg.h"
#include "dialogs/scene_panel_test_support.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/ui/ui_testing.h"
#include "scenes/scene_preset.h"

namespace {

using dialogs_testing::SceneSourceListTest;
using haldor::scenes::testing::Narrow;
namespace ids = props_dlg_ids;

class ScenePanelCommandsTest : public SceneSourceListTest {
protected:
    void TearDown() override {
        dialog.m_automationProxy = nullptr;
        proxy.Reset();
        SceneSourceListTest::TearDown();
    }

    // A click on the button with the control id, as the button tells the panel.
    void Press(int id) {
        const HWND button = ::GetDlgItem(Panel().m_hWnd, id);
        ASSERT_NE(button, nullptr);
        Panel().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
    }
    // "AppOnEvent('<source>', '<event>[,left,bottom]', '');" with the anchor's screen edges.
    std::u16string EventScript(const char16_t* source, const char16_t* event, int anchor) {
        std::u16string text = event;
        if (anchor != 0) {
            RECT place{};
            ::GetWindowRect(::GetDlgItem(Panel().m_hWnd, anchor), &place);
            CString edges;
            edges.Format(u",%d,%d", static_cast<int>(place.left), static_cast<int>(place.bottom));
            text += edges.GetString();
        }
        return u"AppOnEvent('" + std::u16string(source) + u"', '" + text + u"', '');";
    }
    void AttachAutomationClient() {
        proxy = ComPtr<CHaldorProxy>(new CHaldorProxy());
        dialog.m_automationProxy = proxy.Get();
    }
    // Menu entries as "caption" with "[x]" when checked and "(off)" when greyed.
    static std::vector<std::string> Entries(const CMenu& menu) {
        std::vector<std::string> entries;
        for (int k = 0; k < menu.GetMenuItemCount(); ++k) {
            CString caption;
            menu.GetMenuString(static_cast<UINT>(k), caption, MF_BYPOSITION);
            const UINT state = menu.GetMenuState(static_cast<UINT>(k), MF_BYPOSITION);
            std::string entry = (state & MF_SEPARATOR) != 0 ? "-" : Narrow(caption.GetString());
            if ((state & MF_CHECKED) != 0) {
                entry += " [x]";
            }
            if ((state & MF_GRAYED) != 0) {
                entry += " (off)";
            }
            entries.push_back(entry);
        }
        return entries;
    }

    ComPtr<CHaldorProxy> proxy;
};

struct PageEventCase {
    int id;
    const char16_t* source;
    const char16_t* event;
    int anchor;  // 0: no coordinates
    bool automation;
};

class ScenePanelPageEventTest : public ScenePanelCommandsTest,
                                public ::testing::WithParamInterface<PageEventCase> {};

TEST_P(ScenePanelPageEventTest, TheButtonTellsThePageWhereToOpenItsMenu) {
    const PageEventCase& c = GetParam();
    if (c.automation) {
        AttachAutomationClient();
    }
    shell.scripts.clear();
    Press(c.id);
    EXPECT_EQ(shell.scripts, std::vector<std::u16string>{EventScript(c.source, c.event, c.anchor)});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScenePanelPageEventTest,
    ::testing::Values(
        PageEventCase{ids::kPanelSettingsButton, u"scenedlg:0", u"OnSettingsClicked", 0, false},
        PageEventCase{ids::kTransitionListButton, u"scenedlg:0", u"OnTransitionListClicked",
                      ids::kTransitionButton, false},
        PageEventCase{ids::kTransitionButton, u"scenedlg:0", u"OnTransitionListClicked",
                      ids::kTransitionButton, false},
        PageEventCase{ids::kFavTransitionAddButton, u"scenedlg:0", u"OnFavTransitionAddClicked",
                      ids::kFavTransitionAddButton, false},
        PageEventCase{ids::kFavTransitionListButton, u"scenedlg:0", u"OnFavTransitionListClicked",
                      ids::kFavTransitionAddButton, false},
        PageEventCase{ids::kGoLiveButton, u"scenedlg:0", u"OnGoLiveClicked", ids::kGoLiveButton,
                      false},
        PageEventCase{ids::kGoLiveListButton, u"scenedlg:0", u"OnGoLiveListClicked",
                      ids::kGoLiveButton, false},
        PageEventCase{ids::kSceneListButton, u"scenedlg:0", u"OnSceneListClicked",
                      ids::kSceneNameEdit, true},
        PageEventCase{ids::kPresetListButton, u"view:0", u"OnPresetListClicked", ids::kPresetFrame,
                      true}));

TEST_F(ScenePanelCommandsTest, TheFavouriteButtonSaysNothingWhileChecked) {
    Panel().m_favTransitionAddButton.SetCheckState(1, FALSE);
    shell.scripts.clear();
    Press(ids::kFavTransitionAddButton);
    EXPECT_TRUE(shell.scripts.empty());
}

TEST_F(ScenePanelCommandsTest, SettingsOpensTheOneSelectedItemsSettingsOnly) {
    ASSERT_TRUE(CreateWindowOf(*view, parent));
    window->SetScene(scene);
    CVideoItem& a = Add(*scene, "a");
    Add(*scene, "b");
    window->RefreshSourceList();
    Select({0, 1});
    Press(ids::kSettingsButton);
    EXPECT_FALSE(window->m_controlDlg->m_item) << "two rows: nothing opens";
    Select({1});
    Press(ids::kSettingsButton);
    EXPECT_EQ(window->m_controlDlg->m_item.Get(), &a);
}

TEST_F(ScenePanelCommandsTest, TheSceneMenuListsTheScenesAndSwitchesTheView) {
    dialog.presentation.placements.clear();
    for (const char16_t* name : {u"One", u"Two"}) {
        CVideoPlaceConfig& listed = AddScene();
        listed.name = name;
        dialog.presentation.placements.emplace_back(&listed);
    }
    view->m_currentSceneRef = SceneRef(0);
    view->m_enabled = 1;
    CMenu menu;
    ASSERT_TRUE(Panel().BuildSceneMenu(menu));
    EXPECT_EQ(Entries(menu), (std::vector<std::string>{"One [x]", "Two"}));
    EXPECT_EQ(menu.GetMenuItemID(1), 2u);

    haldor::ui::testing::ScriptMenuChoice(2);
    Press(ids::kSceneListButton);
    EXPECT_EQ(view->m_currentSceneRef, SceneRef(1));
}

TEST_F(ScenePanelCommandsTest, ThePresetMenuOffersAddingUpToThreePresetsAndRemovingEach) {
    dialog.presentation.placements.emplace_back(scene);  // the keys name listed scenes
    CMenu bare;
    ASSERT_TRUE(CPropsDlg::BuildPresetMenu(bare, *scene));
    EXPECT_EQ(Entries(bare),
              (std::vector<std::string>{"Preset transitions (Off)", "-", "Add preset",
                                        "Remove preset (off)", "-", "Learn more about presets"}));
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(scene->AddPreset(nullptr), S_OK);
    }
    CMenu full;
    ASSERT_TRUE(CPropsDlg::BuildPresetMenu(full, *scene));
    EXPECT_EQ(Entries(full)[2], "Add preset (off)");
    EXPECT_EQ(Entries(full)[3], "Remove preset");
    ASSERT_NE(full.GetSubMenu(3), nullptr);
    EXPECT_EQ(Entries(*full.GetSubMenu(3)), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(full.GetSubMenu(3)->GetMenuItemID(2), 103u);

    // Removing "3" removes the second preset.
    std::vector<GUID> before;
    scene->GetPresets(before);
    haldor::ui::testing::ScriptMenuChoice(102);
    Press(ids::kPresetListButton);
    std::vector<GUID> after;
    scene->GetPresets(after);
    EXPECT_EQ(after, (std::vector<GUID>{before[0], before[2]}));
}

TEST_F(ScenePanelCommandsTest, AddPresetAddsOneThroughTheSceneKey) {
    dialog.presentation.placements.emplace_back(scene);
    haldor::ui::testing::ScriptMenuChoice(2);
    Press(ids::kPresetListButton);
    EXPECT_EQ(scene->GetPresetChoiceCount(), 2);
}

struct TransitionTimeCase {
    const char16_t* typed;
    INT stored;
    const char* caption;
};

class PresetTransitionTimeTest : public ScenePanelCommandsTest,
                                 public ::testing::WithParamInterface<TransitionTimeCase> {};

TEST_P(PresetTransitionTimeTest, TheTypedTimeIsStoredAndShownInTheMenu) {
    const TransitionTimeCase& c = GetParam();
    RegisterNativeDialogTemplates();
    scene->preset_trtime = 100;
    std::u16string shown;
    haldor::mfc::testing::ScriptModalStep([&](CDialog& running) {
        CString text;
        running.GetDlgItemText(native_dialog_ids::kInputText, text);
        shown = text.GetString();
        running.SetDlgItemText(native_dialog_ids::kInputText, c.typed);
        running.SendMessage(WM_COMMAND, IDOK);
    });
    haldor::ui::testing::ScriptMenuChoice(1);
    Press(ids::kPresetListButton);
    EXPECT_EQ(shown, u"100");
    EXPECT_EQ(scene->preset_trtime, c.stored);
    CMenu menu;
    ASSERT_TRUE(CPropsDlg::BuildPresetMenu(menu, *scene));
    EXPECT_EQ(Entries(menu)[0], c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PresetTransitionTimeTest,
    ::testing::Values(TransitionTimeCase{u"250", 250, "Preset transitions (250 ms)"},
                      TransitionTimeCase{u"-5", 0, "Preset transitions (Off)"},
                      TransitionTimeCase{u"", 0, "Preset transitions (Off)"},
                      TransitionTimeCase{u"75ms", 75, "Preset transitions (75 ms)"}));

}  // namespace
