#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "control/automation/haldor_proxy.h"
#include "dialogs/add_source_menu_entries.h"
#include "dialogs/dialogs_test_support.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_test_support.h"
#include "dialogs/select_url_dlg.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "items/item_creation.h"
#include "items/item_groups.h"
#include "items/video_item.h"
#include "platform/controls/image_list.h"
#include "platform/controls/list_view_messages.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/convert.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/menu_testing.h"
#include "platform/ui/menus.h"
#include "platform/ui/ui_testing.h"
#include "records/game_source_list.h"
#include "records/source_place.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

using haldor::devices::testing::CatalogueBuilder;
using haldor::ui::testing::ScriptMenuChoiceSeen;

// A menu as lines: "id caption", "---" for a separator, "> caption" for a sub-menu followed by
// its own lines indented by two spaces.
void Describe(HMENU menu, const std::u16string& indent, std::vector<std::u16string>& lines) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        WCHAR text[512] = {};
        GetMenuStringW(menu, i, text, 512, MF_BYPOSITION);
        // A sub-menu's state carries its entry count in the high byte, where MF_SEPARATOR lies.
        if (HMENU sub = GetSubMenu(menu, i)) {
            lines.push_back(indent + u"> " + text);
            Describe(sub, indent + u"  ", lines);
        } else if ((GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) != 0) {
            lines.push_back(indent + u"---");
        } else {
            const std::string id = std::to_string(GetMenuItemID(menu, i));
            lines.push_back(indent + std::u16string(id.begin(), id.end()) + u" " + text);
        }
    }
}

struct ShownMenu {
    std::vector<std::u16string> lines;
    UINT flags = 0;
    POINT at{};
    HWND owner = nullptr;
    int times = 0;
};

// The menu the next TrackPopupMenu shows, answered with `choice`; kept apart from the test's
// frame, as a choice a test leaves unused is taken by a later menu.
std::shared_ptr<ShownMenu> ChooseFromMenu(UINT choice) {
    auto shown = std::make_shared<ShownMenu>();
    ScriptMenuChoiceSeen(choice, [shown](HMENU menu, UINT flags, POINT at, HWND owner) {
        shown->lines.clear();
        Describe(menu, u"", shown->lines);
        shown->flags = flags;
        shown->at = at;
        shown->owner = owner;
        ++shown->times;
    });
    return shown;
}

class PropsDlgAddMenusTest : public props_dlg_testing::ScenePanelTest {
protected:
    void TearDown() override {
        haldor::ui::testing::TakeShownFileDialogs();
        ScenePanelTest::TearDown();
    }

    ItemAddRequest Request() { return InteractiveAddRequest(u"user_add"); }
    std::vector<std::u16string> SourceTexts() const {
        std::vector<std::u16string> texts;
        for (const ComPtr<CVideoItem>& item : scene->items) {
            texts.push_back(item->source->item.GetString());
        }
        return texts;
    }
};

// Cameras and microphones of every kind the menu tells apart. Lists are sorted by name, so the
// cameras stand at: 0 depth interface, 1 own virtual camera, 2 depth camera, 3 depth camera's
// virtual driver, 4 own screen capture, 5 webcam; the microphones at 0 own, 1 "Mic & Line".
// `filters` join them: filters made by their class ids.
void InstallDevices(const std::vector<haldor::devices::DeviceEntry>& filters = {}) {
    CatalogueBuilder devices;
    devices.Camera(u"@device:pnp:\\\\?\\usb#vid_8086&pid_0a66&mi_02#7", u"Depth interface")
        .Camera(u"@device:sw:haldor", u"Haldor Virtual Camera")
        .Camera(u"@device:pnp:r200", u"Intel(R) RealSense(TM) 3D Camera (R200) RGB")
        .Camera(u"@device:sw:virtual", u"Intel(R) RealSense(TM) 3D Camera Virtual Driver")
        .Camera(u"@device:sw:scrcap", u"JXScrCap")
        .Camera(u"@device:pnp:webcam", u"Webcam")
        .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 400000)
        .Microphone(u"@device:cm:haldor", u"Haldor Audio")
        .Microphone(u"@device:cm:line", u"Mic & Line");
    for (const haldor::devices::DeviceEntry& filter : filters) {
        devices.Device(filter);
    }
    devices.Install();
}

TEST_F(PropsDlgAddMenusTest, WithNothingToCaptureTheMenuOffersAFileAndAScreenRegion) {
    const auto shown = ChooseFromMenu(0);
    Panel().ShowAddMenu(Request());
    ASSERT_EQ(shown->times, 1);
    EXPECT_EQ(shown->lines,
              (std::vector<std::u16string>{u"1 Add media file...", u"2 Add screen region..."}));
    EXPECT_EQ(shown->flags, TPM_VERNEGANIMATION | TPM_RETURNCMD | TPM_BOTTOMALIGN);
    RECT button{};
    Panel().m_addButton.GetWindowRect(&button);
    EXPECT_EQ(shown->at.x, button.left);
    EXPECT_EQ(shown->at.y, button.top);
    EXPECT_TRUE(scene->items.empty());
}

// A region picked on the screen becomes a screen item; a picker left with the right button adds
// nothing.
TEST_F(PropsDlgAddMenusTest, AScreenRegionPickedFromTheMenuBecomesAScreenItem) {
    haldor::ui::testing::SetMonitors({haldor::ui::testing::SimulatedMonitor{
        {0, 0, 800, 600}, {0, 0, 800, 600}, u"\\\\.\\DISPLAY1", 96, true}});
    using haldor::ui::testing::InjectPointer;
    using haldor::ui::testing::PointerAction;
    haldor::mfc::testing::ScriptModalStep([](CDialog&) {
        InjectPointer(PointerAction::kRightUp, POINT{100, 100});
    });
    auto chosen = ChooseFromMenu(add_source_menu::kScreenRegionCommand);
    Panel().ShowAddMenu(Request());
    EXPECT_TRUE(scene->items.empty());

    haldor::mfc::testing::ScriptModalStep([](CDialog&) {
        InjectPointer(PointerAction::kMove, POINT{100, 100});
        InjectPointer(PointerAction::kLeftDown, POINT{100, 100});
        InjectPointer(PointerAction::kMove, POINT{350, 250});
        InjectPointer(PointerAction::kLeftUp, POINT{350, 250});
    });
    chosen = ChooseFromMenu(add_source_menu::kScreenRegionCommand);
    Panel().ShowAddMenu(Request());
    ASSERT_EQ(scene->items.size(), 1u);
    const CVideoSource& source = *scene->items.front()->source;
    EXPECT_EQ(source.type, SOURCE_KIND_SCREEN);
    // The corners dragged over, the last pixel included.
    const std::u16string text = source.item.GetString();
    for (const char16_t* attribute :
         {u"left=\"100\"", u"top=\"100\"", u"width=\"251\"", u"height=\"151\""}) {
        EXPECT_NE(text.find(attribute), std::u16string::npos) << Utf16ToUtf8(text);
    }
    EXPECT_EQ(haldor::mfc::testing::PendingModalSteps(), 0u);
    haldor::ui::testing::SetMonitors({});
}

// Another program's window, chosen from the window sub-menu, becomes a screen item that follows
// the window by the window capture method.
TEST_F(PropsDlgAddMenusTest, AWindowChosenFromTheMenuIsCapturedByTheWindowMethod) {
    haldor::ui::testing::ForeignWindow notes;
    notes.className = u"Editor";
    notes.title = u"Notes";
    notes.processId = 4242;
    notes.rect = RECT{10, 10, 410, 310};
    const HWND window = haldor::ui::testing::CreateForeignWindow(notes);
    ASSERT_NE(window, nullptr);
    const auto listed = ChooseFromMenu(0);
    Panel().ShowAddMenu(Request());
    UINT entry = 0;
    for (const std::u16string& line : listed->lines) {
        // "  <id> <caption>" within the window sub-menu.
        if (line.starts_with(u"  ") && line.find(u"Notes") != std::u16string::npos) {
            entry = static_cast<UINT>(std::stoul(std::string(line.begin() + 2, line.end())));
        }
    }
    ASSERT_NE(entry, 0u) << "the window is offered";
    ASSERT_TRUE(scene->items.empty());

    const auto chosen = ChooseFromMenu(entry);
    Panel().ShowAddMenu(Request());
    ASSERT_EQ(scene->items.size(), 1u);
    const CVideoSource& source = *scene->items.front()->source;
    EXPECT_EQ(source.type, SOURCE_KIND_SCREEN);
    EXPECT_EQ(source.ScrCapMethod, 4);
    haldor::ui::testing::DestroyForeignWindow(window);
}

// Left-out devices leave gaps in the ids; the microphones follow one separator, after the unused
// id of the depth camera's filter, which cannot be made here.
TEST_F(PropsDlgAddMenusTest, TheCameraMenuListsOtherProgramsDevicesWithStableIds) {
    InstallDevices();
    view.m_addSourceMenuTexts[CString(u"AddCamera")] = CString(u"Webcams");
    const auto shown = ChooseFromMenu(0);
    Panel().ShowAddMenu(Request());
    EXPECT_EQ(shown->lines, (std::vector<std::u16string>{
                                u"> Webcams",
                                u"  8 Intel(R) RealSense(TM) 3D Camera (R200) RGB",
                                u"  11 Webcam",
                                u"  ---",
                                u"  14 Mic && Line",
                                u"1 Add media file...",
                                u"2 Add screen region...",
                            }));
}

// The capture card's filter and, with a depth camera listed, its green-screen filter follow the
// cameras when they can be made; each adds an item of its class.
TEST_F(PropsDlgAddMenusTest, FiltersThatCanBeMadeFollowTheCamerasAndAddTheirItems) {
    // Both are filters of the system's list only, not capture devices of their own here.
    haldor::devices::DeviceEntry card;
    card.category = CLSID_LegacyAmFilterCategory;
    card.displayName = u"@device:sw:card";
    card.filterClass = kElgatoCaptureFilterClass;
    card.createdByClass = true;
    haldor::devices::DeviceEntry greenScreen = GreenScreenFilterFor(u"@device:pnp:r200");
    greenScreen.category = CLSID_LegacyAmFilterCategory;
    InstallDevices({card, greenScreen});
    view.m_addSourceMenuTexts[CString(u"AddCamera")] = CString(u"Webcams");
    const auto shown = ChooseFromMenu(0);
    Panel().ShowAddMenu(Request());
    EXPECT_EQ(shown->lines, (std::vector<std::u16string>{
                                u"> Webcams",
                                u"  8 Intel(R) RealSense(TM) 3D Camera (R200) RGB",
                                u"  11 Webcam",
                                u"  12 Elgato Game Capture HD",
                                u"  13 Intel RealSense Green Screen",
                                u"  ---",
                                u"  15 Mic && Line",
                                u"1 Add media file...",
                                u"2 Add screen region...",
                            }));
    for (const UINT command : {12u, 13u}) {
        const auto chosen = ChooseFromMenu(command);
        Panel().ShowAddMenu(Request());
    }
    CString cardId;
    GuidToString(cardId, kElgatoCaptureFilterClass);
    CString greenId;
    GuidToString(greenId, kRealSenseGreenScreenFilterClass);
    EXPECT_EQ(SourceTexts(),
              (std::vector<std::u16string>{std::u16string(u"clsid:") + cardId.GetString(),
                                           std::u16string(u"clsid:") + greenId.GetString()}));
    EXPECT_TRUE(dialog.calls.empty()) << "filters are no devices of the camera command";
}

struct DeviceChoice {
    UINT command;
    const char16_t* device;
};

class PropsDlgAddDeviceTest : public PropsDlgAddMenusTest,
                              public ::testing::WithParamInterface<DeviceChoice> {};

TEST_P(PropsDlgAddDeviceTest, AChosenDeviceIsAddedByTheCameraCommandOfTheView) {
    InstallDevices();
    view.Bind(&dialog, 2);
    const auto shown = ChooseFromMenu(GetParam().command);
    Panel().ShowAddMenu(Request());
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(dialog.calls[0].name, u"v:2|e:user_add|addcamera");
    EXPECT_EQ(dialog.calls[0].argument, std::u16string(u"dev:") + GetParam().device);
    EXPECT_EQ(dialog.calls[0].level, 255u);
}

INSTANTIATE_TEST_SUITE_P(Devices, PropsDlgAddDeviceTest,
                         ::testing::Values(DeviceChoice{8, u"@device:pnp:r200"},
                                           DeviceChoice{11, u"@device:pnp:webcam"},
                                           DeviceChoice{14, u"@device:cm:line"}));

TEST_F(PropsDlgAddMenusTest, AnIdNoEntryHasAddsNothing) {
    InstallDevices();
    for (const UINT command : {12u, 15u, 99u}) {
        const auto shown = ChooseFromMenu(command);
        Panel().ShowAddMenu(Request());
    }
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_TRUE(scene->items.empty());
}

// Two games; the first game's process cannot be asked for its image.
class PropsDlgGameMenuTest : public PropsDlgAddMenusTest {
protected:
    void SetUp() override {
        PropsDlgAddMenusTest::SetUp();
        dialog.m_settings.m_gameSources = 1;
        for (const auto& [pid, name] : {std::pair<DWORD, const WCHAR*>{0x7FFFFFF0, u"Quest & Co"},
                                        std::pair<DWORD, const WCHAR*>{0x7FFFFFF1, u"Racer"}}) {
            CZorvicGameSourceXML_src game;
            game.pid = pid;
            game.handle = 77;
            game.wndname = name;
            dialog.m_gameSourceList.sources.push_back(game);
        }
    }
};

TEST_F(PropsDlgGameMenuTest, TheAddMenuListsTheGamesAfterTheFixedEntries) {
    const auto shown = ChooseFromMenu(0);
    Panel().ShowAddMenu(Request());
    EXPECT_EQ(shown->lines, (std::vector<std::u16string>{
                                u"1 Add media file...",
                                u"2 Add screen region...",
                                u"> Add game",
                                u"  7 <unknown> (PID: 2147483632), handle: 77 (Quest && Co)",
                                u"  8 <unknown> (PID: 2147483633), handle: 77 (Racer)",
                            }));
}

TEST_F(PropsDlgGameMenuTest, TheGameMenuOpensAtTheCallersPointWithItsFlags) {
    const auto shown = ChooseFromMenu(0);
    const POINT at{40, 50};
    Panel().ShowAddGameMenu(Request(), &at, TPM_RIGHTBUTTON, 0);
    ASSERT_EQ(shown->times, 1);
    EXPECT_EQ(shown->flags, TPM_RIGHTBUTTON | TPM_RETURNCMD);
    EXPECT_EQ(shown->at.x, 40);
    EXPECT_EQ(shown->at.y, 50);
    EXPECT_EQ(shown->lines[1], u"2 <unknown> (PID: 2147483633), handle: 77 (Racer)");
}

// A game chosen with Shift held is captured only while it is the active window.
TEST_F(PropsDlgGameMenuTest, ShiftOnAGameChoiceTracksTheActiveWindow) {
    for (const bool shift : {false, true}) {
        if (shift) {
            haldor::ui::testing::InjectKey(VK_SHIFT, true);
            haldor::ui::testing::PumpUntilIdle();
        }
        const auto shown = ChooseFromMenu(8);
        Panel().ShowAddMenu(Request());
        ASSERT_EQ(scene->items.size(), shift ? 2u : 1u);
        const CVideoSource& source = *scene->items.back()->source;
        EXPECT_EQ(source.type, SOURCE_KIND_GAME);
        EXPECT_EQ(source.GameCapTrackActive, shift ? 1 : 0);
    }
    haldor::ui::testing::InjectKey(VK_SHIFT, false);
    haldor::ui::testing::ResetInputState();
}

TEST_F(PropsDlgGameMenuTest, WithoutGamesTheGameMenuIsNotShown) {
    dialog.m_settings.m_gameSources = 0;
    const auto shown = ChooseFromMenu(0);
    Panel().ShowAddGameMenu(Request(), nullptr, 0, 0);
    EXPECT_EQ(shown->times, 0);
    // The unused choice goes to the next menu; take it.
    TrackPopupMenu(CreatePopupMenu(), TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr);
}

TEST_F(PropsDlgAddMenusTest, TheCameraEntryPointOffersEveryCameraButTheProgramsOwn) {
    InstallDevices();
    const auto shown = ChooseFromMenu(6);
    Panel().ShowAddCameraMenu(Request(), nullptr, 0);
    EXPECT_EQ(shown->lines, (std::vector<std::u16string>{
                                u"1 Depth interface",
                                u"3 Intel(R) RealSense(TM) 3D Camera (R200) RGB",
                                u"4 Intel(R) RealSense(TM) 3D Camera Virtual Driver",
                                u"6 Webcam",
                            }));
    ASSERT_EQ(scene->items.size(), 1u);
    EXPECT_EQ(scene->items.front()->source->item, CString(u"@device:pnp:webcam"));
    EXPECT_EQ(scene->items.front()->source->type, SOURCE_KIND_CAPTURE_DEVICE);
}

TEST_F(PropsDlgAddMenusTest, AMediaFileIsAskedForAndAdded) {
    const std::u16string clip = stage.MediaFile("clip.mp4");
    haldor::ui::testing::ScriptFileDialogAnswer({true, {clip}});
    Panel().AddMediaFile(Request(), nullptr);
    const std::vector<haldor::ui::FileDialogRequest> asked =
        haldor::ui::testing::TakeShownFileDialogs();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, haldor::ui::FileDialogKind::kOpen);
    EXPECT_EQ(asked[0].defaultExtension, u"avi");
    EXPECT_EQ(asked[0].owner, view.m_videoDlg->m_hWnd);
    EXPECT_EQ(SourceTexts(), (std::vector<std::u16string>{clip}));
    EXPECT_EQ(scene->items.front()->source->type, SOURCE_KIND_MEDIA_FILE);
}

TEST_F(PropsDlgAddMenusTest, ACancelledFileDialogAddsNothing) {
    haldor::ui::testing::ScriptFileDialogAnswer({false, {}});
    Panel().AddMediaFile(Request(), nullptr);
    EXPECT_TRUE(scene->items.empty());
}

TEST_F(PropsDlgAddMenusTest, ChoosingMediaFileFromTheAddMenuAsksForTheFile) {
    const std::u16string clip = stage.MediaFile("a.mp4");
    haldor::ui::testing::ScriptFileDialogAnswer({true, {clip}});
    const auto shown = ChooseFromMenu(1);
    Panel().ShowAddMenu(Request());
    EXPECT_EQ(SourceTexts(), (std::vector<std::u16string>{clip}));
}

// The stream key stays in the source, never in the name the row shows.
TEST_F(PropsDlgAddMenusTest, AStreamAddressIsAddedWithoutItsKeyInTheName) {
    media_graph_testing::SetNetworkMedia(u"rtmp://live.example/app+key", ClipDescriptor());
    Panel().AddLiveStream(Request(), u"dsrtmp://live.example/app+key");
    ASSERT_EQ(scene->items.size(), 1u);
    const CVideoSource& source = *scene->items.front()->source;
    EXPECT_EQ(source.item, CString(u"rtmp://live.example/app+key"));
    EXPECT_EQ(source.name, CString(u"rtmp://live.example/app"));
}

TEST_F(PropsDlgAddMenusTest, WithoutAnAddressThePromptAsksAndKeepsItsHistory) {
    media_graph_testing::SetNetworkMedia(u"rtmp://live.example/show", ClipDescriptor());
    haldor::mfc::testing::ScriptModalStep([](CDialog& prompt) {
        auto& urlPrompt = static_cast<CSelectUrlDlg&>(prompt);
        urlPrompt.m_urlCombo.SetWindowText(u"rtmp://live.example/show");
        urlPrompt.SendMessage(WM_COMMAND, IDOK, 0);
    });
    Panel().AddLiveStream(Request(), nullptr);
    EXPECT_EQ(SourceTexts(), (std::vector<std::u16string>{u"rtmp://live.example/show"}));
    EXPECT_NE(dialog.m_settings.m_urlHistory.Find(u"rtmp://live.example/show"), -1);
}

TEST_F(PropsDlgAddMenusTest, ACancelledPromptAddsNothing) {
    haldor::mfc::testing::ScriptModalStep(
        [](CDialog& prompt) { prompt.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    Panel().AddLiveStream(Request(), nullptr);
    EXPECT_TRUE(scene->items.empty());
}

TEST_F(PropsDlgAddMenusTest, ItemsOfTheViewsSceneAndItsGroupsBelongToIt) {
    const std::u16string clip = stage.MediaFile("clip.mp4");
    ComPtr<CVideoItem> direct;
    ASSERT_EQ(CreateItemFromSpec(scene.Get(), ItemAddRequest{}, clip.c_str(), nullptr,
                                 SOURCE_KIND_MEDIA_FILE, &direct),
              S_OK);
    ComPtr<CVideoItem> grouped;
    ASSERT_EQ(CreateItemFromSpec(scene.Get(), ItemAddRequest{}, clip.c_str(), nullptr,
                                 SOURCE_KIND_MEDIA_FILE, &grouped),
              S_OK);
    CString list;
    GuidToString(list, grouped->id);
    ComPtr<CVideoItem> group;
    ASSERT_EQ(CreateGroupItem(scene.Get(), ItemAddRequest{}, list.GetString(), 0, &group), S_OK);
    ComPtr<CVideoPlaceConfig> other;
    ASSERT_EQ(dialog.presentation.GetScene(other, SceneRef(1), true), S_OK);
    ComPtr<CVideoItem> elsewhere;
    ASSERT_EQ(CreateItemFromSpec(other.Get(), ItemAddRequest{}, clip.c_str(), nullptr,
                                 SOURCE_KIND_MEDIA_FILE, &elsewhere),
              S_OK);

    EXPECT_TRUE(Panel().IsItemInViewScene(direct.Get()));
    EXPECT_TRUE(Panel().IsItemInViewScene(grouped.Get()));
    EXPECT_TRUE(Panel().IsItemInViewScene(group.Get()));
    EXPECT_FALSE(Panel().IsItemInViewScene(elsewhere.Get()));
    EXPECT_FALSE(Panel().IsItemInViewScene(nullptr));
    view.m_currentSceneRef = SceneRef(SceneRef::kNone);
    EXPECT_FALSE(Panel().IsItemInViewScene(direct.Get()));
}

// 144 DPI: images of 30 x 24 and image columns of 26; back at 96 DPI: 20 x 16 and 16.
TEST_F(PropsDlgAddMenusTest, ADpiChangeResizesTheRowImagesAndImageColumns) {
    int width = 0;
    int height = 0;
    CFileDropListCtrl& list = Panel().m_sourceList;
    for (const auto& [dpi, image, column] :
         {std::tuple{144, SIZE{30, 24}, 26}, std::tuple{96, SIZE{20, 16}, 16}}) {
        Panel().SendMessage(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
        ASSERT_TRUE(ImageList_GetIconSize(Panel().m_rowIcons, &width, &height));
        EXPECT_EQ(width, image.cx) << dpi;
        EXPECT_EQ(height, image.cy) << dpi;
        EXPECT_EQ(list.GetColumnWidth(2), column) << dpi;
        EXPECT_EQ(list.GetColumnWidth(3), column) << dpi;
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(list.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
                  Panel().m_rowIcons.GetSafeHandle());
    }
}

// The Add button, clicked with the pointer, opens the menu.
TEST_F(PropsDlgAddMenusTest, ClickingTheAddButtonOpensTheMenu) {
    view.m_layoutMode = 0;
    parent.ShowWindow(SW_SHOW);
    Panel().ShowWindow(SW_SHOW);
    Panel().LayoutControls();
    const auto shown = ChooseFromMenu(0);
    RECT button{};
    Panel().m_addButton.GetWindowRect(&button);
    const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    dialogs_testing::UsePointer(haldor::ui::testing::PointerAction::kMove, centre);
    dialogs_testing::UsePointer(haldor::ui::testing::PointerAction::kLeftDown, centre);
    dialogs_testing::UsePointer(haldor::ui::testing::PointerAction::kLeftUp, centre);
    EXPECT_EQ(shown->times, 1);
    EXPECT_EQ(shown->lines.size(), 2u);
}

// With an automation client attached the page offers its own dialogs; choosing one asks it.
TEST_F(PropsDlgAddMenusTest, AnAutomationClientAddsThePagesEntries) {
    ComPtr<CHaldorProxy> client(new CHaldorProxy());
    dialog.m_automationProxy = client.Get();
    const auto shown = ChooseFromMenu(3);
    Panel().ShowAddMenu(Request());
    dialog.m_automationProxy = nullptr;
    EXPECT_EQ(shown->lines,
              (std::vector<std::u16string>{u"1 Add media file...", u"2 Add screen region...",
                                           u"3 Add live stream...", u"4 Add title...",
                                           u"5 Add SWF plugin..."}));
    EXPECT_TRUE(PageHeard(u"AppOnShowSettings('File:AddLiveStream');"));
    EXPECT_TRUE(scene->items.empty());
}

}  // namespace
