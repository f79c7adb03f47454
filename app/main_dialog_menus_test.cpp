// The resolution, frame-rate and transition menus and the transition caption.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_dialog.h"
#include "app/transition_caption.h"
#include "dialogs/props_dlg.h"
#include "platform/ui/menus.h"
#include "scenes/video_dlg.h"

namespace {

constexpr UINT kHdCommand = 40001;
constexpr UINT kFullHdCommand = 40002;
constexpr UINT k25FpsCommand = 40101;
constexpr UINT k30FpsCommand = 40102;
constexpr UINT kFadeCommand = 40201;
constexpr UINT kWipeCommand = 40202;

std::u16string TextOf(HMENU menu, UINT command) {
    WCHAR buffer[64] = {};
    GetMenuStringW(menu, command, buffer, 64, MF_BYCOMMAND);
    return buffer;
}

bool Checked(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

HMENU PopupOf(std::initializer_list<UINT> commands) {
    HMENU popup = CreatePopupMenu();
    for (const UINT command : commands) {
        AppendMenuW(popup, MF_STRING, command, u"entry");
    }
    return popup;
}

// A dialog with a menu bar whose second menu holds the resolution, frame-rate and transition
// submenus, and a data file and transitions list with two entries each.
class MainDialogMenusTest : public ::testing::Test {
protected:
    MainDialogMenusTest() {
        HMENU file = CreatePopupMenu();
        HMENU output = CreatePopupMenu();
        AppendMenuW(output, MF_POPUP,
                    reinterpret_cast<UINT_PTR>(PopupOf(
                        {kHdCommand, kFullHdCommand, CHaldorDlg::kCustomResolutionCommand})),
                    u"Resolution");
        AppendMenuW(output, MF_POPUP,
                    reinterpret_cast<UINT_PTR>(PopupOf(
                        {k25FpsCommand, k30FpsCommand, CHaldorDlg::kCustomFrameRateCommand})),
                    u"Frame rate");
        AppendMenuW(output, MF_POPUP,
                    reinterpret_cast<UINT_PTR>(
                        PopupOf({CHaldorDlg::kNoTransitionCommand, kFadeCommand, kWipeCommand})),
                    u"Transition");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"File");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(output), u"Output");
        dialog.m_menuBar = bar;  // the dialog destroys its menu bar when it goes

        dialog.m_dataFile.resolution.resize(2);
        dialog.m_dataFile.resolution[0].width = 1280;
        dialog.m_dataFile.resolution[0].height = 720;
        dialog.m_dataFile.resolution[0].command_id = kHdCommand;
        dialog.m_dataFile.resolution[1].width = 1920;
        dialog.m_dataFile.resolution[1].height = 1080;
        dialog.m_dataFile.resolution[1].command_id = kFullHdCommand;
        dialog.m_dataFile.framerate.resize(2);
        dialog.m_dataFile.framerate[0].frametime = 400000;
        dialog.m_dataFile.framerate[0].command_id = k25FpsCommand;
        dialog.m_dataFile.framerate[1].frametime = 333333;
        dialog.m_dataFile.framerate[1].command_id = k30FpsCommand;
        AddTransition(u"fade", u"Fade", kFadeCommand);
        AddTransition(u"wipe", u"Wipe", kWipeCommand);
    }

    void AddTransition(const CString& id, const CString& name, UINT command) {
        CJXEffectTransition& effect = dialog.m_transitionsList.entries[id];
        effect.id = id;
        effect.name = name;
        effect.command_id = static_cast<INT>(command);
    }

    HMENU bar = CreateMenu();
    CHaldorDlg dialog;
};

TEST_F(MainDialogMenusTest, TheViewMenusAreTheSecondMenusThreeSubmenus) {
    const HMENU output = GetSubMenu(bar, 1);
    EXPECT_EQ(dialog.GetResolutionMenu(), GetSubMenu(output, 0));
    EXPECT_EQ(dialog.GetFrameRateMenu(), GetSubMenu(output, 1));
    EXPECT_EQ(dialog.GetTransitionMenu(), GetSubMenu(output, 2));
    EXPECT_EQ(GetMenuItemID(dialog.GetFrameRateMenu(), 0), k25FpsCommand);

    CHaldorDlg withoutBar;
    EXPECT_EQ(withoutBar.GetTransitionMenu(), nullptr);
}

TEST_F(MainDialogMenusTest, OddOutputSizeBecomesEvenAlsoWhenHosted) {
    for (const BOOL hosted : {0, 1}) {
        SCOPED_TRACE(hosted);
        dialog.m_hostedMode = hosted;
        dialog.m_settings.m_outputWidth = 641;
        dialog.m_settings.m_outputHeight = 361;
        dialog.UpdateResolutionMenu();
        EXPECT_EQ(dialog.m_settings.m_outputWidth, 642u);
        EXPECT_EQ(dialog.m_settings.m_outputHeight, 362u);
    }
}

TEST_F(MainDialogMenusTest, HostedDialogLeavesTheMenusAlone) {
    dialog.m_hostedMode = 1;
    dialog.m_settings.m_outputWidth = 1280;
    dialog.m_settings.m_outputHeight = 720;
    dialog.UpdateResolutionMenu();
    dialog.UpdateFpsMenu();
    EXPECT_FALSE(Checked(bar, kHdCommand));
    EXPECT_FALSE(Checked(bar, k25FpsCommand));
}

TEST_F(MainDialogMenusTest, MatchingResolutionIsCheckedAndCustomKeepsItsSize) {
    dialog.m_settings.m_customWidth = 800;
    dialog.m_settings.m_customHeight = 600;
    dialog.m_settings.m_outputWidth = 1919;  // rounded up to an entry
    dialog.m_settings.m_outputHeight = 1080;
    dialog.UpdateResolutionMenu();
    EXPECT_TRUE(Checked(bar, kFullHdCommand));
    EXPECT_FALSE(Checked(bar, kHdCommand));
    EXPECT_FALSE(Checked(bar, CHaldorDlg::kCustomResolutionCommand));
    EXPECT_EQ(TextOf(bar, CHaldorDlg::kCustomResolutionCommand), u"Custom (800x600) ...");
}

TEST_F(MainDialogMenusTest, UnlistedResolutionChecksTheCustomEntryWithTheSize) {
    CheckMenuItem(bar, kHdCommand, MF_CHECKED);
    dialog.m_settings.m_outputWidth = 1000;
    dialog.m_settings.m_outputHeight = 500;
    dialog.UpdateResolutionMenu();
    EXPECT_FALSE(Checked(bar, kHdCommand));
    EXPECT_TRUE(Checked(bar, CHaldorDlg::kCustomResolutionCommand));
    EXPECT_EQ(TextOf(bar, CHaldorDlg::kCustomResolutionCommand), u"Custom (1000x500) ...");
    EXPECT_EQ(dialog.m_settings.m_customWidth, 1000u);
    EXPECT_EQ(dialog.m_settings.m_customHeight, 500u);
}

TEST_F(MainDialogMenusTest, FrameRateMenuChecksTheEntryOrTheCustomRate) {
    dialog.m_settings.m_customFrameTime = 200000;
    dialog.m_settings.m_frameTime = 333333;
    dialog.UpdateFpsMenu();
    EXPECT_TRUE(Checked(bar, k30FpsCommand));
    EXPECT_FALSE(Checked(bar, CHaldorDlg::kCustomFrameRateCommand));
    EXPECT_EQ(TextOf(bar, CHaldorDlg::kCustomFrameRateCommand), u"Custom (50.00 fps) ...");

    dialog.m_settings.m_frameTime = 166833;  // 59.94 frames per second
    dialog.UpdateFpsMenu();
    EXPECT_FALSE(Checked(bar, k30FpsCommand));
    EXPECT_TRUE(Checked(bar, CHaldorDlg::kCustomFrameRateCommand));
    EXPECT_EQ(dialog.m_settings.m_customFrameTime, 166833);
    EXPECT_EQ(TextOf(bar, CHaldorDlg::kCustomFrameRateCommand), u"Custom (59.94 fps) ...");
}

TEST_F(MainDialogMenusTest, TransitionCaptions) {
    struct Case {
        const char16_t* transition;
        const char16_t* captionOverride;
        const char16_t* caption;
    };
    const Case cases[] = {
        {u"luma:C:\\x\\Soft_Wipe.png*3", u"", u"Soft Wipe"},
        {u"stinger:D:\\clips\\big_red.swoosh.mov", u"", u"big red.swoosh"},
        {u"stinger:plain", u"", u"plain"},
        {u"wipe", u"", u"Wipe: 450ms"},
        {u"unknown", u"", u"None"},
        {u"wipe", u"Mine", u"Mine"},
    };
    dialog.m_settings.m_transitionTime = 450;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.transition,
                                 c.transition + std::char_traits<char16_t>::length(c.transition)));
        dialog.m_settings.m_currentTransition = c.transition;
        dialog.m_settings.m_transitionCaption = c.captionOverride;
        EXPECT_EQ(TransitionCaption(dialog.m_settings, dialog.m_transitionsList), c.caption);
    }
}

TEST_F(MainDialogMenusTest, TransitionMenuChecksTheEffectOrNoneAndFillsThePanels) {
    dialog.m_views.push_back(std::make_unique<CHaldorView>());
    CHaldorView& view = *dialog.m_views.back();
    view.m_videoDlg = std::make_unique<CVideoDlg>(&dialog, &view);
    CPropsDlg panel;
    view.m_videoDlg->m_scenePanel = &panel;

    dialog.m_settings.m_currentTransition = u"wipe";
    dialog.m_settings.m_transitionFavourite = 1;
    dialog.UpdateTransitionMenu();  // no window yet: nothing changes
    EXPECT_TRUE(panel.m_transitionLabel.IsEmpty());
    EXPECT_FALSE(Checked(bar, kWipeCommand));

    dialog.m_hWnd = reinterpret_cast<HWND>(0x1234);  // only its presence counts here
    dialog.UpdateTransitionMenu();
    EXPECT_EQ(panel.m_transitionLabel, u"Wipe: 300ms");
    EXPECT_EQ(panel.m_favouriteChecked, 1);
    EXPECT_EQ(panel.m_notFavourite, 0);
    EXPECT_TRUE(Checked(bar, kWipeCommand));
    EXPECT_FALSE(Checked(bar, kFadeCommand));
    EXPECT_FALSE(Checked(bar, CHaldorDlg::kNoTransitionCommand));

    dialog.m_settings.m_currentTransition = u"luma:C:\\x\\Soft_Wipe.png";
    dialog.m_settings.m_transitionFavourite = 0;
    dialog.UpdateTransitionMenu();
    EXPECT_EQ(panel.m_transitionLabel, u"Soft Wipe");
    EXPECT_EQ(panel.m_notFavourite, 1);
    EXPECT_FALSE(Checked(bar, kWipeCommand));
    EXPECT_TRUE(Checked(bar, CHaldorDlg::kNoTransitionCommand));
    dialog.m_hWnd = nullptr;
    view.m_videoDlg->m_scenePanel = nullptr;
}

}  // namespace
