#include "devices/control_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/main_dialog.h"
#include "devices/configuration_page_graph_test_support.h"
#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/clock/clock_testing.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"
#include "platform/controls/scroll_bar_messages.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/convert.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

namespace ids = control_dlg_ids;

// The dialog's controls register in its tooltip; the tooltip is quick to show.
TEST(ControlDlgTest, TheDialogMakesItsTooltipWhenItsWindowIsMade) {
    ASSERT_TRUE(RegisterControlClasses());
    RegisterPreviewDialogTemplates();
    CControlDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(kControlDlgTemplate, nullptr));
    ASSERT_NE(dialog.m_toolTip.m_hWnd, nullptr);
    haldor::controls::testing::TooltipState state;
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(dialog.m_toolTip.m_hWnd, state));
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.initialDelay, 400);
    EXPECT_EQ(state.reshowDelay, 400);
    EXPECT_EQ(dialog.m_toolTipControls.count(ids::kConfigure), 1u);
    EXPECT_EQ(dialog.m_toolTipControls.count(ids::kVolume), 1u);
    dialog.DestroyWindow();
}

// The dialog and its controls as they are drawn: fresh from its template, with no item.
class ControlDlgLookTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(RegisterControlClasses());
        RegisterPreviewDialogTemplates();
        ASSERT_TRUE(dialog.Create(kControlDlgTemplate, nullptr));
    }
    void TearDown() override {
        dialog.DestroyWindow();
        CWnd::DeleteTempMap();
        haldor::ui::testing::PumpUntilIdle();
    }

    // What a control (or the dialog itself, id 0) paints its background and text in, as the
    // control asks for it: the colour its brush fills a pixel with, and the text colour.
    std::pair<COLORREF, COLORREF> PaintedColours(int id) {
        HDC dc = CreateCompatibleDC(nullptr);
        HWND control = id == 0 ? dialog.GetSafeHwnd() : ::GetDlgItem(dialog.GetSafeHwnd(), id);
        const UINT message = id == 0 ? WM_CTLCOLORDLG : WM_CTLCOLORSTATIC;
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog.GetSafeHwnd(), message,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(control)));
        const COLORREF text = SetTextColor(dc, 0);
        DeleteDC(dc);
        return {haldor::mfc::testing::BrushColour(brush), text};
    }

    CControlDlg dialog{nullptr};
};

TEST_F(ControlDlgLookTest, BodyBarAndLinesArePaintedInTheirColours) {
    const struct {
        const char* what;
        int id;
        COLORREF background;
    } cases[] = {
        {"the dialog", 0, 0x595959},
        {"the source label", 1031, 0x595959},
        {"the source name", ids::kSourceName, 0x595959},
        {"the chroma key check box", ids::kChromaKey, 0x595959},
        {"the top bar", 1061, 0x333333},
        {"the position slider", ids::kPosition, 0x333333},
        {"the volume slider", ids::kVolume, 0x333333},
        {"the line above the bar", 1062, 0x1A1A1A},
        {"the line below the bar", 1063, 0x727272},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const auto [background, text] = PaintedColours(test.id);
        EXPECT_EQ(background, test.background);
        EXPECT_EQ(text, 0xE6E6E6u);
    }
}

// The nine icon buttons show their icons only; the playback and mute buttons take the top bar's
// colour set, the others the body's; the slider labels show their icons.
TEST_F(ControlDlgLookTest, IconButtonsShowTheirIconsInTheirColourSets) {
    const struct {
        CButtonSkin* button;
        bool onTopBar;
        bool disabledIcon;
    } buttons[] = {
        {&dialog.m_mute, true, true},         {&dialog.m_unmute, true, true},
        {&dialog.m_play, true, true},         {&dialog.m_pause, true, true},
        {&dialog.m_stop, true, true},         {&dialog.m_lockMove, false, false},
        {&dialog.m_keepAspect, false, false}, {&dialog.m_raise, false, false},
        {&dialog.m_lower, false, false},
    };
    for (const auto& entry : buttons) {
        SCOPED_TRACE(entry.button->GetDlgCtrlID());
        CString caption;
        entry.button->GetWindowText(caption);
        EXPECT_TRUE(caption.IsEmpty());
        EXPECT_NE(entry.button->GetStyle() & BS_ICON, 0u);
        EXPECT_NE(entry.button->m_iconNormal, nullptr);
        EXPECT_EQ(entry.button->m_iconDisabled != nullptr, entry.disabledIcon);
        EXPECT_EQ(entry.button->m_colours[CButtonSkin::kNormal].m_face,
                  entry.onTopBar ? 0x333333u : 0x595959u);
        EXPECT_EQ(entry.button->m_colours[CButtonSkin::kNormal].m_text, 0xE6E6E6u);
    }
    // The text buttons keep their captions in the body's colours.
    CString caption;
    dialog.m_configure.GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"Configure\nDS Device"));
    EXPECT_EQ(dialog.m_configure.m_colours[CButtonSkin::kNormal].m_face, 0x595959u);
    for (int label : {1027, 1028, 1029, 1030, 1035, 1037, 1042, 1040}) {
        SCOPED_TRACE(label);
        EXPECT_NE(SendDlgItemMessageW(dialog.GetSafeHwnd(), label, STM_GETICON, 0, 0), 0);
    }
}

TEST_F(ControlDlgLookTest, AFocusedSliderDrawsNoFocusRectangle) {
    for (CSliderCtrl* slider : std::initializer_list<CSliderCtrl*>{
             &dialog.m_brightness, &dialog.m_position, &dialog.m_opacity}) {
        ::SetFocus(slider->GetSafeHwnd());
        ASSERT_EQ(::GetFocus(), slider->GetSafeHwnd());
        ::InvalidateRect(slider->GetSafeHwnd(), nullptr, TRUE);
        ::UpdateWindow(slider->GetSafeHwnd());
        haldor::controls::testing::TrackbarState state;
        ASSERT_TRUE(haldor::controls::testing::ReadTrackbar(slider->GetSafeHwnd(), state));
        EXPECT_FALSE(state.focusRectangleDrawn);
    }
}

// A control dialog of its own, showing one rectangle item of a listed scene.
class ControlDlgItemTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(RegisterControlClasses());
        RegisterPreviewDialogTemplates();
        dialog.presentation.owner = &dialog;
        ASSERT_EQ(dialog.presentation.CreateScene(sceneRef), S_OK);
        scene = sceneRef.Get();
        item = &AddItem();
        controls = std::make_unique<CControlDlg>(nullptr);
        ASSERT_TRUE(controls->Create(kControlDlgTemplate, nullptr));
    }
    void TearDown() override {
        item->source->graphObject = nullptr;
        controls->DestroyWindow();
        controls.reset();
        scene->items.clear();
        sceneRef.Reset();
        CWnd::DeleteTempMap();
        haldor::ui::testing::PumpUntilIdle();
    }

    // The item's source becomes a running source of `kind` whose graph has `pages`.
    ComPtr<haldor::testing::PageGraph> ShowSourceWithPages(SourceKind kind,
                                                           std::set<std::u16string> pages) {
        auto graph = haldor::testing::PageGraph::Make(std::move(pages));
        item->source->type = kind;
        item->source->graphObject = graph;
        controls->SetCurrentItem(item);
        return graph;
    }

    CVideoItem& AddItem() {
        ComPtr<CVideoItem> made;
        EXPECT_EQ(CreateVideoItem(made), S_OK);
        made->SetSceneConfig(scene);
        made->owner = &dialog;
        scene->items.push_back(made);
        return *made;
    }

    std::string Read(const WCHAR* name) {
        CString value;
        EXPECT_EQ(AccessItemProperty(item, name, value, true, kControlDlgOrigin), S_OK)
            << Utf16ToUtf8(name);
        return Utf16ToUtf8(std::u16string(value.GetString()));
    }
    void Set(const WCHAR* name, const WCHAR* value) {
        ASSERT_EQ(SetItemProperty(item, name, value, kControlDlgOrigin), S_OK) << Utf16ToUtf8(name);
    }
    HWND Control(int id) const { return ::GetDlgItem(controls->GetSafeHwnd(), id); }
    void Scroll(int id, WORD code, int position) {
        const UINT message = id == ids::kPosition || id == ids::kVolume ? WM_HSCROLL : WM_VSCROLL;
        controls->SendMessage(message, MAKEWPARAM(code, static_cast<WORD>(position)),
                              reinterpret_cast<LPARAM>(Control(id)));
    }
    void Click(int id) {
        controls->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(Control(id)));
    }
    // Shown once the dialog is: the dialog itself stays hidden here.
    bool Shown(int id) const {
        return (static_cast<DWORD>(GetWindowLongW(Control(id), GWL_STYLE)) & WS_VISIBLE) != 0;
    }
    bool Enabled(int id) const { return ::IsWindowEnabled(Control(id)) != FALSE; }

    // The dialog's timer runs on it.
    haldor::ManualClock clock{1000};
    CHaldorDlg dialog;
    ComPtr<CVideoPlaceConfig> sceneRef;
    CVideoPlaceConfig* scene = nullptr;
    CVideoItem* item = nullptr;
    std::unique_ptr<CControlDlg> controls;
};

// Thumb drags set the item's values; vertical sliders have their largest value at the top.
TEST_F(ControlDlgItemTest, ThumbDragsSetTheItemsValues) {
    controls->SetCurrentItem(item);
    const struct {
        int id;
        int position;
        const WCHAR* name;
        const char* value;
    } cases[] = {
        {ids::kOpacity, 0, u"prop:alpha", "255"},
        {ids::kOpacity, 255, u"prop:alpha", "0"},
        {ids::kBrightness, -40, u"prop:cc_brightness", "40"},
        {ids::kContrast, 25, u"prop:cc_contrast", "-25"},
        {ids::kHue, 90, u"prop:cc_hue", "-90"},
        {ids::kSaturation, -100, u"prop:cc_saturation", "100"},
        {ids::kChromaHue, -120, u"prop:key_chromahue", "120"},
        {ids::kChromaRange, 55, u"prop:key_chromarang", "200"},
        {ids::kChromaBrightness, 5, u"prop:key_chromabr", "250"},
        {ids::kVolume, 30, u"prop:volume", "30"},
    };
    for (const auto& c : cases) {
        Scroll(c.id, SB_THUMBTRACK, c.position);
        EXPECT_EQ(Read(c.name), c.value) << c.id << " at " << c.position;
    }
}

// The opacity slider takes the value under the pointer, and the item follows it.
TEST_F(ControlDlgItemTest, AClickOnTheOpacitySliderPutsItThereAndSetsTheItem) {
    controls->SetCurrentItem(item);
    RECT channel{};
    controls->m_opacity.GetChannelRect(&channel);
    const LPARAM middle = MAKELPARAM(5, (channel.left + channel.right) / 2);
    controls->m_opacity.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    controls->m_opacity.SendMessage(WM_LBUTTONUP, 0, middle);
    haldor::ui::testing::PumpUntilIdle();
    const int position = controls->m_opacity.GetPos();
    EXPECT_NEAR(position, 128, 2);
    EXPECT_EQ(Read(u"prop:alpha"), std::to_string(255 - position));
}

// A clip of ten seconds whose position is kept (100 ns units); it does not run.
class ClipTimeline final : public haldor::testing::StubMediaGraph {
public:
    HRESULT GetDuration(LONGLONG* duration) override {
        *duration = 100000000;
        return S_OK;
    }
    HRESULT GetText(const WCHAR*, BSTR* text) override {
        *text = SysAllocString(u"paused");
        return S_OK;
    }
    HRESULT SetText(const WCHAR*, const WCHAR*) override { return S_OK; }
    HRESULT SetInt(const WCHAR*, LONG) override { return S_OK; }
    HRESULT SetInt64(const WCHAR* path, LONGLONG value) override {
        if (std::u16string_view(path) == u"stats\\graphtime") {
            position = value;
        }
        return S_OK;
    }
    LONGLONG position = -1;
};

// Dragging the position thumb seeks the clip's sync group to that share of its length.
TEST_F(ControlDlgItemTest, DraggingThePositionSeeksTheClip) {
    const ComPtr<ClipTimeline> timeline(new ClipTimeline);
    item->source->type = SOURCE_KIND_MEDIA_FILE;
    item->source->graphObject = timeline;
    item->source->AttachSync(nullptr);
    controls->SetCurrentItem(item);
    Scroll(ids::kPosition, SB_THUMBTRACK, 250);
    EXPECT_EQ(timeline->position, 25000000);
    EXPECT_EQ(controls->m_dragging, 1);
    Scroll(ids::kPosition, SB_ENDSCROLL, 250);
    EXPECT_EQ(controls->m_dragging, 0);
}

TEST_F(ControlDlgItemTest, OnlyThumbTracksSetValues) {
    controls->SetCurrentItem(item);
    Set(u"prop:alpha", u"100");
    for (WORD code : {WORD{SB_ENDSCROLL}, WORD{SB_THUMBPOSITION}, WORD{SB_LINEDOWN}}) {
        Scroll(ids::kOpacity, code, 0);
        EXPECT_EQ(Read(u"prop:alpha"), "100") << code;
    }
}

TEST_F(ControlDlgItemTest, ButtonsSetTheItemsFlagsAndSwapTheirPairs) {
    controls->SetCurrentItem(item);
    Click(ids::kMute);
    EXPECT_EQ(Read(u"prop:mute"), "1");
    EXPECT_TRUE(Shown(ids::kUnmute));
    EXPECT_FALSE(Shown(ids::kMute));
    Click(ids::kUnmute);
    EXPECT_EQ(Read(u"prop:mute"), "0");
    EXPECT_TRUE(Shown(ids::kMute));
    EXPECT_FALSE(Shown(ids::kUnmute));

    const struct {
        int id;
        const WCHAR* name;
    } checks[] = {{ids::kLockMove, u"prop:lockmove"}, {ids::kKeepAspect, u"prop:keep_ar"}};
    for (const auto& c : checks) {
        auto* button = static_cast<CButtonSkin*>(CWnd::FromHandlePermanent(Control(c.id)));
        ASSERT_NE(button, nullptr);
        button->SetCheckState(1, FALSE);
        Click(c.id);
        EXPECT_EQ(Read(c.name), "1");
        button->SetCheckState(0, FALSE);
        Click(c.id);
        EXPECT_EQ(Read(c.name), "0");
    }
    controls->m_chromaKey.SetCheck(1);
    Click(ids::kChromaKey);
    EXPECT_EQ(Read(u"prop:key_chromakey"), "1");
}

TEST_F(ControlDlgItemTest, RaiseAndLowerMoveTheItemInItsScene) {
    AddItem();
    controls->SetCurrentItem(item);
    const auto positionOf = [&] {
        int index = 0;
        for (const auto& entry : scene->items) {
            if (entry.Get() == item) {
                return index;
            }
            ++index;
        }
        return -1;
    };
    const int before = positionOf();
    Click(ids::kRaise);
    const int raised = positionOf();
    EXPECT_NE(raised, before);
    Click(ids::kLower);
    EXPECT_EQ(positionOf(), before);
}

TEST_F(ControlDlgItemTest, RefreshShowsTheItemsValues) {
    Set(u"prop:alpha", u"200");
    Set(u"prop:cc_brightness", u"30");
    Set(u"prop:cc_hue", u"-170");
    Set(u"prop:key_chromarang", u"100");
    Set(u"prop:lockmove", u"1");
    Set(u"prop:keep_ar", u"0");
    item->source->name = u"Camera one";
    item->source->mute = 1;
    controls->SetCurrentItem(item);
    EXPECT_EQ(controls->m_opacity.GetPos(), 55);
    EXPECT_EQ(controls->m_brightness.GetPos(), -30);
    EXPECT_EQ(controls->m_hue.GetPos(), 170);
    EXPECT_EQ(controls->m_chromaRange.GetPos(), 155);
    EXPECT_EQ(controls->m_lockMove.GetCheckState(), 1);
    EXPECT_EQ(controls->m_keepAspect.GetCheckState(), 0);
    CString name;
    controls->m_sourceName.GetWindowText(name);
    EXPECT_EQ(std::u16string(name.GetString()), u"Camera one");
    EXPECT_TRUE(Shown(ids::kUnmute));
    EXPECT_FALSE(Shown(ids::kMute));
}

// A live camera has no playback: its position and transport controls are off, Configure is on.
TEST_F(ControlDlgItemTest, TheControlsFollowTheSourceKind) {
    const struct {
        SourceKind kind;
        bool configurable;
    } cases[] = {{2, true}, {5, true}, {6, false}, {13, true}, {3, false}, {7, false}};
    for (const auto& c : cases) {
        item->source->type = c.kind;
        controls->SetCurrentItem(item);
        EXPECT_EQ(Enabled(ids::kConfigure), c.configurable) << c.kind;
        for (int id : {ids::kPosition, ids::kPlay, ids::kPause, ids::kStop, ids::kSync}) {
            EXPECT_FALSE(Enabled(id)) << c.kind << " control " << id;
        }
        EXPECT_TRUE(Enabled(ids::kOpacity)) << c.kind;
    }
}

TEST_F(ControlDlgItemTest, WithoutAnItemEveryControlIsOffAndNothingChanges) {
    controls->SetCurrentItem(item);
    controls->SetCurrentItem(nullptr);
    EXPECT_EQ(controls->Refresh(), 1);
    for (int id : {ids::kOpacity, ids::kVolume, ids::kMute, ids::kLockMove, ids::kConfigure}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    Set(u"prop:alpha", u"100");
    Scroll(ids::kOpacity, SB_THUMBTRACK, 0);
    Click(ids::kMute);
    EXPECT_EQ(Read(u"prop:alpha"), "100");
    EXPECT_EQ(Read(u"prop:mute"), "0");
}

// The dialog hides itself once the pointer left it, but not while one of its menus is open.
TEST_F(ControlDlgItemTest, TheDialogHidesWhenThePointerLeavesIt) {
    controls->SetCurrentItem(item);
    controls->ShowWindow(SW_SHOW);
    RECT rect{};
    controls->GetWindowRect(&rect);
    SetCursorPos(rect.left + 2, rect.top + 2);
    haldor::ui::testing::AdvanceAndPump(kControlDlgTimerPeriodMs);
    EXPECT_TRUE(controls->IsWindowVisible());

    SetCursorPos(rect.right + 50, rect.bottom + 50);
    controls->m_pinned = 1;
    haldor::ui::testing::AdvanceAndPump(kControlDlgTimerPeriodMs);
    EXPECT_TRUE(controls->IsWindowVisible());
    EXPECT_TRUE(controls->m_item);

    controls->m_pinned = 0;
    for (int tick = 0; tick < 10 && controls->IsWindowVisible(); ++tick) {
        haldor::ui::testing::AdvanceAndPump(kControlDlgTimerPeriodMs);
    }
    EXPECT_FALSE(controls->IsWindowVisible());
    EXPECT_FALSE(controls->m_item);
}

// The capture device's pages come as a menu; the chosen one is shown and the source told
// whether its graph must reconnect.
TEST_F(ControlDlgItemTest, ConfigureShowsTheChosenPageOfTheDevicesGraph) {
    auto graph = ShowSourceWithPages(2, {u"Live:VideoSource", u"Live:VideoCrossbar1"});
    ASSERT_TRUE(Enabled(ids::kConfigure));
    haldor::ui::testing::ScriptMenuChoice(4);
    Click(ids::kConfigure);
    EXPECT_EQ(controls->m_pinned, 0);
    ASSERT_FALSE(graph->calls.empty());
    // Fourteen pages asked for (no Shift), then the chosen one shown.
    EXPECT_EQ(graph->calls.size(), 15u);
    EXPECT_EQ(graph->calls.back().key, u"Live:VideoCrossbar1");
}

TEST_F(ControlDlgItemTest, HoldingShiftAlsoAsksForTheRendererPages) {
    auto graph = ShowSourceWithPages(2, {u"Render:VideoRenderer"});
    // No renderer page without Shift: the menu is empty and not shown (no choice scripted).
    Click(ids::kConfigure);
    EXPECT_EQ(graph->calls.size(), 14u);

    graph->calls.clear();
    SetFocus(controls->GetSafeHwnd());
    haldor::ui::testing::InjectKey(VK_SHIFT, true);
    haldor::ui::testing::PumpUntilIdle();
    haldor::ui::testing::ScriptMenuChoice(15);
    Click(ids::kConfigure);
    haldor::ui::testing::InjectKey(VK_SHIFT, false);
    haldor::ui::testing::PumpUntilIdle();
    ASSERT_EQ(graph->calls.size(), 17u);
    EXPECT_EQ(graph->calls[15].key, u"Render:AudioRenderer");
    EXPECT_EQ(graph->calls.back().key, u"Render:VideoRenderer");
}

// The Sync menu offers the groups of the shown scene's other media sources; a synced source's
// click detaches it.
TEST_F(ControlDlgItemTest, SyncJoinsTheChosenGroupOfTheShownScene) {
    CVideoDlg preview(&dialog, nullptr);
    preview.SetScene(scene);
    ASSERT_EQ(preview.m_shownScene.Get(), scene);
    CControlDlg sync(&preview);
    ASSERT_TRUE(sync.Create(kControlDlgTemplate, nullptr));
    CVideoItem& first = AddItem();
    CVideoItem& second = AddItem();
    AddItem();  // not a media file: no entry
    for (CVideoItem* media : {item, &first, &second}) {
        media->source->playable = 1;
        // Each plays alone in a group of its own, as a loaded media source does.
        ASSERT_EQ(media->source->AttachSync(nullptr), S_OK);
    }
    ASSERT_NE(first.source->syncGroup, second.source->syncGroup);
    sync.SetCurrentItem(item);
    haldor::ui::testing::ScriptMenuChoice(3);
    sync.SendMessage(WM_COMMAND, MAKEWPARAM(ids::kSync, BN_CLICKED),
                     reinterpret_cast<LPARAM>(sync.m_sync.GetSafeHwnd()));
    EXPECT_EQ(item->source->syncGroup, second.source->syncGroup);
    EXPECT_NE(item->source->syncGroup, first.source->syncGroup);
    EXPECT_EQ(sync.m_sync.GetCheckState(), 1);
    CString caption;
    sync.m_sync.GetWindowText(caption);
    EXPECT_EQ(std::u16string(caption.GetString()), u"Unsync");
    EXPECT_EQ(sync.m_pinned, 0);

    sync.SendMessage(WM_COMMAND, MAKEWPARAM(ids::kSync, BN_CLICKED),
                     reinterpret_cast<LPARAM>(sync.m_sync.GetSafeHwnd()));
    EXPECT_NE(item->source->syncGroup, second.source->syncGroup);
    EXPECT_EQ(item->source->syncGroup->GetCount(), 1);
    EXPECT_EQ(sync.m_sync.GetCheckState(), 0);
    sync.SetCurrentItem(nullptr);
    sync.DestroyWindow();
    preview.SetScene(nullptr);
}

// A screen opens its video page at once, without a menu.
TEST_F(ControlDlgItemTest, AScreenOpensItsVideoPageDirectly) {
    auto graph = ShowSourceWithPages(5, {u"Live:VideoSource"});
    Click(ids::kConfigure);
    ASSERT_EQ(graph->calls.size(), 1u);
    EXPECT_EQ(graph->calls[0].key, u"Live:VideoSource");
}

TEST_F(ControlDlgItemTest, AFlashSourceWithoutMovieControlCannotBeConfigured) {
    item->source->type = 6;
    controls->SetCurrentItem(item);
    EXPECT_FALSE(Enabled(ids::kConfigure));
    CString caption;
    controls->m_configure.GetWindowText(caption);
    EXPECT_EQ(std::u16string(caption.GetString()), u"Configure Flash");
}

}  // namespace
