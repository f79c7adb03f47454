#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/util/text_helpers.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_test_support.h"
#include "platform/controls/common_notifications.h"
#include "platform/controls/icons.h"
#include "platform/controls/scroll_bar_messages.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_test_canvas.h"
#include "platform/picture/icon_resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"

namespace {

using haldor::ui::testing::PointerAction;

// The colour a brush paints, read from a one-pixel picture it filled.
COLORREF PaintedBy(HBRUSH brush) {
    const TestCanvas canvas(1, 1);
    const RECT cell{0, 0, 1, 1};
    ::FillRect(canvas.Dc(), &cell, brush);
    const std::uint32_t pixel = canvas.Pixel(0, 0);
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}

// An icon's picture: its pixels drawn at their own size over black, top row first.
std::vector<std::uint32_t> PictureOf(HICON icon) {
    constexpr int kSide = 32;
    const TestCanvas canvas(kSide, kSide);
    canvas.FillPixels(0);
    if (icon == nullptr || !::DrawIconEx(canvas.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL)) {
        return {};
    }
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            pixels.push_back(canvas.Pixel(x, y));
        }
    }
    return pixels;
}

// The picture of the program's icon `id`; empty when it has none.
std::vector<std::uint32_t> ProgramIconPicture(WORD id) {
    HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(id));
    std::vector<std::uint32_t> pixels = PictureOf(icon);
    if (icon != nullptr) {
        ::DestroyIcon(icon);
    }
    return pixels;
}

POINT CentreOf(const CWnd& control) {
    RECT place{};
    control.GetWindowRect(&place);
    return POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

// Twenty scenes: seven rows of buttons with the free one, four shown at a time, so the grid
// pages from row 0 to row 3 (scenes 9 to 20).
class SceneButtonsTest : public props_dlg_testing::ScenePanelTest {
protected:
    int SceneCount() const override { return 20; }
    void SetUp() override {
        ScenePanelTest::SetUp();
        // Three presets besides the default layout, and the layout that shows buttons and presets.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(scene->AddPreset(nullptr), S_OK);
        }
        view.m_layoutMode = 0;
        // Wide enough for the whole panel, whose controls the pointer must reach.
        parent.MoveWindow(0, 0, 1000, 400, FALSE);
        parent.ShowWindow(SW_SHOW);
        Panel().ShowWindow(SW_SHOW);
        Panel().LayoutControls();
        Panel().RefreshSceneButtons(TRUE);
    }

    void Scroll(WORD code, SHORT thumb = 0) {
        Panel().SendMessage(WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(thumb)),
                            reinterpret_cast<LPARAM>(Panel().m_sceneScrollBar.m_hWnd));
    }
    // A left-button drag from one control to another, as the user makes it.
    static void Drag(const CWnd& from, const CWnd& to) {
        dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(from));
        dialogs_testing::UsePointer(PointerAction::kLeftDown, CentreOf(from));
        dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(to));
        dialogs_testing::UsePointer(PointerAction::kLeftUp, CentreOf(to));
    }
    // What the page heard of the scene buttons.
    std::vector<std::u16string> SceneButtonReports() {
        std::vector<std::u16string> reports;
        for (const std::u16string& script : PageScripts()) {
            if (script.find(u"scenedlg:") != std::u16string::npos ||
                script.find(u"OnSceneDeleteByUser") != std::u16string::npos) {
                reports.push_back(script);
            }
        }
        return reports;
    }
    std::vector<std::u16string> Commands() const {
        std::vector<std::u16string> made;
        for (const auto& call : dialog.calls) {
            made.push_back(call.name + u" " + call.argument);
        }
        return made;
    }
};

struct PageCase {
    INT startRow;
    WORD code;
    SHORT thumb;
    INT firstShown;
};

class SceneButtonPagingTest : public SceneButtonsTest,
                              public ::testing::WithParamInterface<PageCase> {};

TEST_P(SceneButtonPagingTest, TheScrollBarPagesTheGridByRows) {
    const PageCase& c = GetParam();
    Scroll(SB_THUMBTRACK, static_cast<SHORT>(c.startRow));
    Scroll(c.code, c.thumb);
    EXPECT_EQ(Panel().m_firstShownScene, c.firstShown);
    CString caption;
    Panel().m_sceneButtons[0].GetWindowText(caption);
    EXPECT_EQ(caption, Panel().m_sceneButtonCaptions[0]);
    // The last row shown ends with the free button.
    const bool lastPage = c.firstShown == 9;
    EXPECT_EQ(Panel().m_sceneButtonCaptions[11] == CString(u"+"), lastPage);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SceneButtonPagingTest,
    ::testing::Values(PageCase{0, SB_LINEDOWN, 0, 3}, PageCase{2, SB_LINEUP, 0, 3},
                      PageCase{0, SB_LINEUP, 0, 0}, PageCase{0, SB_PAGEDOWN, 0, 9},
                      PageCase{3, SB_PAGEUP, 0, 0}, PageCase{1, SB_TOP, 0, 0},
                      PageCase{0, SB_BOTTOM, 0, 9}, PageCase{0, SB_THUMBTRACK, 2, 6},
                      PageCase{0, SB_THUMBTRACK, -4, 0}, PageCase{1, SB_THUMBPOSITION, 3, 3},
                      PageCase{1, SB_ENDSCROLL, 0, 3}));

// A notch down shows the next row; the page hears of the wheel on the button too.
TEST_F(SceneButtonsTest, TheWheelOverASceneButtonPagesTheGrid) {
    CButtonSkin& button = Panel().m_sceneButtons[4];
    Panel().OnButtonMouseMessage(0, button.m_hWnd, WM_MOUSEWHEEL,
                                 MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
    EXPECT_EQ(Panel().m_firstShownScene, 6);
    EXPECT_TRUE(PageHeard(u"AppOnEvent('scenedlg:0:scenebtn:4', 'event', '522,4279238656,0');"));
}

TEST_F(SceneButtonsTest, HoverAndLeaveOfListedScenesAreReported) {
    Scroll(SB_LINEDOWN);
    Panel().OnButtonHover(0, Panel().m_sceneButtons[1].m_hWnd);
    Panel().OnButtonLeave(0, Panel().m_sceneButtons[1].m_hWnd);
    Scroll(SB_BOTTOM);
    // Button 11 now is the free button, which no scene has.
    Panel().OnButtonHover(0, Panel().m_sceneButtons[11].m_hWnd);
    Panel().OnButtonHover(0, Panel().m_presetButtons[1].m_hWnd);
    EXPECT_EQ(SceneButtonReports(), (std::vector<std::u16string>{
                                        u"AppOnEvent('scenedlg:0:scenebtn:4', 'hover', '');",
                                        u"AppOnEvent('scenedlg:0:scenebtn:4', 'leave', '');",
                                    }));
}

struct DragCase {
    DWORD dragging;
    LONG limit;
    INT from;
    INT to;
    const char16_t* command;  // none: nothing is sent
};

class SceneButtonDragTest : public SceneButtonsTest,
                            public ::testing::WithParamInterface<DragCase> {};

TEST_P(SceneButtonDragTest, DroppingASceneButtonOnAnotherSwapsTheirScenes) {
    const DragCase& c = GetParam();
    dialog.m_settings.m_sceneDragging = c.dragging;
    dialog.m_settings.m_sceneMaxCount = c.limit;
    Drag(Panel().m_sceneButtons[c.from], Panel().m_sceneButtons[c.to]);
    const std::vector<std::u16string> expected = c.command != nullptr
                                                     ? std::vector<std::u16string>{c.command}
                                                     : std::vector<std::u16string>{};
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(Panel().m_sceneDragActive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SceneButtonDragTest,
    ::testing::Values(DragCase{1, 0, 0, 2, u"swappresets 0,2"},
                      DragCase{1, 0, 5, 1, u"swappresets 5,1"},
                      DragCase{1, 0, 3, 3, nullptr},  // dropped where it began
                      DragCase{0, 0, 0, 2, nullptr},  // dragging is off
                      DragCase{1, 4, 0, 5, nullptr},  // onto a scene beyond the limit
                      DragCase{1, 4, 5, 0, nullptr},  // from a scene beyond the limit
                      DragCase{1, 6, 0, 5, u"swappresets 0,5"}));

// The cursor tells where a dragged scene can go: the program's drop cursor over another scene,
// its no-drop cursor beyond the scene limit, the arrow back over the dragged button.
TEST_F(SceneButtonsTest, TheCursorOfASceneDragShowsWhereItCanGo) {
    HCURSOR drop = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(199));
    HCURSOR noDrop = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(198));
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(noDrop, nullptr);
    ASSERT_NE(drop, noDrop);
    dialog.m_settings.m_sceneMaxCount = 4;
    dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(Panel().m_sceneButtons[0]));
    dialogs_testing::UsePointer(PointerAction::kLeftDown, CentreOf(Panel().m_sceneButtons[0]));
    dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(Panel().m_sceneButtons[2]));
    EXPECT_EQ(::GetCursor(), drop);
    dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(Panel().m_sceneButtons[5]));
    EXPECT_EQ(::GetCursor(), noDrop);
    dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(Panel().m_sceneButtons[0]));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
    dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(Panel().m_sceneButtons[1]));
    dialogs_testing::UsePointer(PointerAction::kLeftUp, CentreOf(Panel().m_sceneButtons[1]));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(SceneButtonsTest, LosingTheCaptureEndsADragWithoutACommand) {
    dialogs_testing::UsePointer(PointerAction::kMove, CentreOf(Panel().m_sceneButtons[0]));
    dialogs_testing::UsePointer(PointerAction::kLeftDown, CentreOf(Panel().m_sceneButtons[0]));
    ASSERT_EQ(Panel().m_sceneDragActive, 1);
    ::ReleaseCapture();
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(Panel().m_sceneDragActive, 0);
    dialogs_testing::UsePointer(PointerAction::kLeftUp, CentreOf(Panel().m_sceneButtons[2]));
    EXPECT_TRUE(dialog.calls.empty());
}

// Presets 1 to 3 swap within the shown scene; the default layout's button never moves.
TEST_F(SceneButtonsTest, DroppingAPresetButtonOnAnotherSwapsThePresets) {
    Drag(Panel().m_presetButtons[1], Panel().m_presetButtons[3]);
    Drag(Panel().m_presetButtons[0], Panel().m_presetButtons[2]);
    Drag(Panel().m_presetButtons[2], Panel().m_presetButtons[0]);
    CString id;
    GuidToString(id, scene->id);
    EXPECT_EQ(Commands(), (std::vector<std::u16string>{std::u16string(u"s:") + id.GetString() +
                                                       u"|scenepresetswap 1,3"}));
}

// Delete deletes the view's current scene, whichever button has the focus.
TEST_F(SceneButtonsTest, DeleteOnASceneButtonDeletesTheCurrentScene) {
    view.m_currentSceneRef = SceneRef(7);
    Panel().m_sceneButtons[2].SetFocus();
    haldor::ui::testing::InjectKey(VK_DELETE, true);
    haldor::ui::testing::InjectKey(VK_DELETE, false);
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(Commands(), (std::vector<std::u16string>{u"deletepreset 7"}));
    ComPtr<CVideoPlaceConfig> seventh;
    ASSERT_EQ(dialog.presentation.GetScene(seventh, SceneRef(7), false), S_OK);
    CString id;
    GuidToString(id, seventh->id);
    EXPECT_TRUE(PageHeard(u"AppOnEvent('OnSceneDeleteByUser', 'event', 'view:0&sceneid:" +
                          std::u16string(id.GetString()) + u"&scene:7');"));
    EXPECT_EQ(::GetFocus(), Panel().m_sceneButtons[0].m_hWnd);
}

TEST_F(SceneButtonsTest, DeleteWithoutACurrentSceneDoesNothing) {
    view.m_currentSceneRef = SceneRef(SceneRef::kNone);
    Panel().m_sceneButtons[2].SetFocus();
    haldor::ui::testing::InjectKey(VK_DELETE, true);
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_TRUE(SceneButtonReports().empty());
}

// The current scene's button is drawn in the checked look, the others in the normal one.
TEST_F(SceneButtonsTest, TheCurrentScenesButtonIsDrawnChecked) {
    Panel().SetCurrentScene(SceneRef(1), FALSE);
    const dialogs_testing::Shown current(Panel().m_sceneButtons[1].m_hWnd);
    const dialogs_testing::Shown other(Panel().m_sceneButtons[2].m_hWnd);
    const int x = current.Width() / 2;
    const int y = current.Height() / 4;
    EXPECT_NE(current.At(x, y), other.At(x, y));
    EXPECT_EQ(Panel().m_sceneButtons[1].GetCheckState(), 1);
    EXPECT_EQ(Panel().m_sceneButtons[2].GetCheckState(), 0);
}

// The volume sliders set the view's microphone and speaker volumes while their thumbs move.
TEST_F(SceneButtonsTest, DraggingAVolumeThumbSetsTheVolume) {
    Panel().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40),
                        reinterpret_cast<LPARAM>(Panel().m_micVolume.m_hWnd));
    Panel().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 70),
                        reinterpret_cast<LPARAM>(Panel().m_speakerVolume.m_hWnd));
    // Other codes leave the volumes to the slider's own notifications.
    Panel().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 90),
                        reinterpret_cast<LPARAM>(Panel().m_micVolume.m_hWnd));
    EXPECT_EQ(dialog.m_settings.m_microphoneVolume, 40u);
    EXPECT_EQ(dialog.m_settings.m_speakersVolume, 70u);
}

// The separator and the light controls beside the list take their own brushes.
TEST_F(SceneButtonsTest, TheSeparatorIsPaintedDarkAndTheListBarLight) {
    HDC dc = ::GetDC(Panel().m_hWnd);
    const auto separator = reinterpret_cast<HBRUSH>(
        Panel().SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(Panel().m_separator.m_hWnd)));
    const auto listBar = reinterpret_cast<HBRUSH>(
        Panel().SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(Panel().m_listBar.m_hWnd)));
    const auto addButton = reinterpret_cast<HBRUSH>(
        Panel().SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(Panel().m_addButton.m_hWnd)));
    ::ReleaseDC(Panel().m_hWnd, dc);
    for (const auto& [brush, colour] :
         {std::pair{separator, COLORREF{0x666666}}, std::pair{listBar, COLORREF{0xE1E1E1}},
          std::pair{addButton, COLORREF{0xE1E1E1}}}) {
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(PaintedBy(brush), colour);
    }
}

struct IconCase {
    CButtonSkin CPropsDlg::*button;
    WORD normal;
    WORD checked;   // 0: none
    WORD disabled;  // 0: none
};

class PanelIconTest : public SceneButtonsTest, public ::testing::WithParamInterface<IconCase> {};

// Each icon button holds the program's pictures of its states, in place of its caption.
TEST_P(PanelIconTest, TheButtonHoldsTheProgramsIconsOfItsStates) {
    const IconCase& c = GetParam();
    CButtonSkin& button = Panel().*c.button;
    EXPECT_NE(button.GetStyle() & BS_ICON, 0u);
    CString caption;
    button.GetWindowText(caption);
    EXPECT_TRUE(caption.IsEmpty());
    for (const auto& [held, id] :
         {std::pair{button.m_iconNormal, c.normal}, std::pair{button.m_iconChecked, c.checked},
          std::pair{button.m_iconDisabled, c.disabled}}) {
        if (id == 0) {
            EXPECT_EQ(held, nullptr);
            continue;
        }
        const std::vector<std::uint32_t> expected = ProgramIconPicture(id);
        ASSERT_FALSE(expected.empty()) << "icon " << id << " is missing";
        EXPECT_EQ(PictureOf(held), expected) << "icon " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PanelIconTest,
    ::testing::Values(IconCase{&CPropsDlg::m_moveUpButton, 172, 0, 170},
                      IconCase{&CPropsDlg::m_moveDownButton, 171, 0, 173},
                      IconCase{&CPropsDlg::m_micButton, 175, 174, 0},
                      IconCase{&CPropsDlg::m_speakerButton, 177, 176, 0},
                      IconCase{&CPropsDlg::m_panelSettingsButton, 186, 186, 0},
                      IconCase{&CPropsDlg::m_presetListButton, 195, 195, 0},
                      IconCase{&CPropsDlg::m_sceneListButton, 195, 195, 0},
                      IconCase{&CPropsDlg::m_transitionListButton, 195, 195, 0},
                      IconCase{&CPropsDlg::m_favTransitionListButton, 195, 195, 0},
                      IconCase{&CPropsDlg::m_goLiveListButton, 195, 195, 0},
                      IconCase{&CPropsDlg::m_favTransitionAddButton, 196, 197, 0}));

// The states' icons are different pictures, so the comparisons above tell them apart.
TEST(PanelIconPicturesTest, EachStateHasAPictureOfItsOwn) {
    for (const auto& [one, other] :
         {std::pair<WORD, WORD>{172, 170}, {171, 173}, {175, 174}, {177, 176}, {196, 197}}) {
        EXPECT_NE(ProgramIconPicture(one), ProgramIconPicture(other)) << one << " " << other;
    }
}

// Checked, the microphone's button says the view captures it; unchecked, its picture is struck
// through in red.
TEST_F(SceneButtonsTest, TheMicrophoneButtonIsStruckThroughWhileOff) {
    const auto redPixels = [this] {
        const dialogs_testing::Shown shown(Panel().m_micButton.m_hWnd);
        int red = 0;
        for (int y = 0; y < shown.Height(); ++y) {
            for (int x = 0; x < shown.Width(); ++x) {
                const COLORREF pixel = shown.At(x, y);
                red += GetRValue(pixel) > 0xB0 && GetGValue(pixel) < 0x80 ? 1 : 0;
            }
        }
        return red;
    };
    Panel().m_micButton.SetCheckState(1, TRUE);
    EXPECT_EQ(redPixels(), 0);
    Panel().m_micButton.SetCheckState(0, TRUE);
    EXPECT_GT(redPixels(), 4);
}

}  // namespace
