// Game control through the "game:" properties, on the game control component of the companions
// and a game window of another program on the simulated desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "control/events/shell_page_test_support.h"
#include "dialogs/fake_cursor.h"
#include "dialogs/hide_cursor.h"
#include "dialogs/layered_popup_template.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/companions/overlay_testing.h"
#include "engines/engine_support/simulated_games_testing.h"
#include "platform/com/com_object.h"
#include "platform/com/com_testing.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/mfc/dialog_template.h"
#include "platform/text/convert.h"
#include "platform/ui/cursors.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "special/haldor_overlay_layer.h"
#include "special/overlay_dlg.h"

namespace {

using haldor::ui::testing::ForeignWindow;

constexpr DWORD kGameProcess = 4242;
constexpr RECT kGameRect{100, 50, 740, 410};

class GameControlTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        companions_testing::ResetCompanions();
        RegisterLayeredPopupTemplate();
        window = haldor::ui::testing::CreateRecordingWindow();
        dialog.emplace();
        dialog->m_hWnd = window;
        dialog->m_appEventQueue.SetPageHost(&page);
        dialog->m_settings.SetGameSourceUniqueId(u"{5e1d}");
        game = haldor::ui::testing::CreateForeignWindow(ForeignWindow{.className = u"GameWindow",
                                                                      .title = u"A game",
                                                                      .processId = kGameProcess,
                                                                      .threadId = 1,
                                                                      .rect = kGameRect});
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        dialog->m_appEventQueue.SetPageHost(nullptr);
        dialog->m_hWnd = nullptr;
        dialog.reset();
        DestroyWindow(window);
        haldor::ui::testing::DestroyForeignWindow(game);
        engines_testing::ClearSimulatedGames();
        companions_testing::ResetCompanions();
        com_testing::ResetComClassTable();
        haldor::ui::testing::PumpUntilIdle();
    }

    HRESULT Write(const WCHAR* key, const CString& value, UINT level = 255) {
        CString text = value;
        return dialog->DispatchProperty(key, text, false, level);
    }
    CString Read(const WCHAR* key) {
        CString value;
        const HRESULT hr = dialog->DispatchProperty(key, value, true, 255);
        if (FAILED(hr)) {
            value.Format(u"failed 0x%08X", static_cast<unsigned>(hr));
        }
        return value;
    }
    static CString Handle(HWND hwnd) {
        CString text;
        text.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<INT_PTR>(hwnd)));
        return text;
    }
    HRESULT ConnectByWindow() { return Write(u"game:connect", u"type:1&handle:" + Handle(game)); }
    // The game control component's calls, as "operation(arguments)".
    static std::vector<std::string> ComponentCalls() {
        std::vector<std::string> calls;
        for (const JournalEntry& entry : companions_testing::Journal().Entries()) {
            if (entry.object == "GameControl") {
                calls.push_back(entry.operation + "(" + entry.arguments + ")");
            }
        }
        return calls;
    }
    static DWORD ExStyle(HWND hwnd) {
        return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    }
    COverlayDlg& Overlay(int index) { return *dialog->m_overlayWindows.overlayWindows[index]; }
    // An overlay object with a component of its own in `slot` ("overlaym" for slot 1).
    ComPtr<IZorvicOverlayComponent> PutOverlayObject(int slot) {
        ComPtr<CHaldorOverlayLayer> object;
        EXPECT_EQ(CHaldorOverlayLayer::CreateInstance(&object), S_OK);
        object->m_mMark = slot;
        EXPECT_EQ(CoCreateInstance(CLSID_ZorvicOverlayComponent, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicOverlayComponent>(),
                                   reinterpret_cast<void**>(object->m_component.GetAddressOf())),
                  S_OK);
        CAutoLock lock(&dialog->m_overlayWindows.lock);
        dialog->m_overlayWindows.pages[slot] = object;
        return object->m_component;
    }
    // The arguments of each ConnectTarget call `component` had, in order.
    static std::vector<std::string> Connections(IUnknown* component) {
        std::vector<std::string> connections;
        for (const JournalEntry& entry : companions_testing::Journal().EntriesOf("ConnectTarget")) {
            if (entry.object == overlay_testing::IdOf(component)) {
                connections.push_back(entry.arguments);
            }
        }
        return connections;
    }
    static std::string HandleText(HWND hwnd) {
        return std::to_string(reinterpret_cast<INT_PTR>(hwnd));
    }

    // The plug-in calls of the hook mode reach the process's plug-in modules.
    GlobalObjectsScope globals_;
    HWND window = nullptr;
    HWND game = nullptr;
    RecordingShellPage page;
    std::optional<CHaldorDlg> dialog;
};

TEST_F(GameControlTest, AConnectionIsReadBackAndNamesTheProcessTheComponentConnectsTo) {
    EXPECT_EQ(Read(u"game:connect"), CString(u"pid:0&handle:0&type:0"));
    struct Case {
        CString value;
        CString readBack;
        std::string connect;
    };
    const Case cases[] = {
        // Named by its window: the window's process is connected, none is stored.
        {u"type:1&handle:" + Handle(game), u"pid:0&handle:" + Handle(game) + u"&type:1",
         "Connect(4242,{5e1d},callback)"},
        {u"pid:77&type:0", u"pid:77&handle:0&type:0", "Connect(77,{5e1d},callback)"},
        {u"type:0&pid:77", u"pid:77&handle:0&type:0", "Connect(77,{5e1d},callback)"},
        // A pid counts only for a game named by its process.
        {u"pid:77&type:1", u"pid:0&handle:0&type:1", "Connect(0,(null),(null))"},
        {u"", u"pid:0&handle:0&type:0", "Connect(0,(null),(null))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.value.str()));
        companions_testing::Journal().Clear();
        EXPECT_EQ(Write(u"game:connect", c.value), S_OK);
        EXPECT_EQ(Read(u"game:connect"), c.readBack);
        const std::vector<std::string> calls = ComponentCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], c.connect);
        // Every connect ends with control released.
        EXPECT_EQ(calls.back().rfind("StopControl(0)", 0), 0u);
        EXPECT_EQ(dialog->m_gameControl.controlTarget, nullptr);
    }
}

TEST_F(GameControlTest, TheOverlayWindowsFollowAGameNamedByItsWindowAndLetClicksThrough) {
    SetForegroundWindow(game);
    ASSERT_EQ(ConnectByWindow(), S_OK);
    for (int i = 0; i < OverlayWindows::kPageCount; ++i) {
        COverlayDlg& overlay = Overlay(i);
        EXPECT_EQ(overlay.Target(), game);
        EXPECT_NE(ExStyle(overlay.m_hWnd) & WS_EX_TRANSPARENT, 0u);
        RECT rect{};
        GetWindowRect(overlay.m_hWnd, &rect);
        EXPECT_EQ(rect.left, kGameRect.left);
        EXPECT_EQ(rect.top, kGameRect.top);
        EXPECT_EQ(rect.right - rect.left, kGameRect.right - kGameRect.left);
        EXPECT_TRUE(overlay.IsWindowVisible());
    }
    // A game named by its process leaves them without a target.
    ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    EXPECT_EQ(Overlay(0).Target(), nullptr);
    EXPECT_FALSE(Overlay(0).IsWindowVisible());
}

TEST_F(GameControlTest, ThePagesOverlayComponentsAreConnectedToTheGame) {
    const ComPtr<IZorvicOverlayComponent> first = PutOverlayObject(0);
    const ComPtr<IZorvicOverlayComponent> second = PutOverlayObject(1);
    dialog->m_settings.m_overlayScreenshot = IZorvicOverlayComponent::kOverlayScreenshot;
    ASSERT_EQ(ConnectByWindow(), S_OK);
    // No text, no process, the overlay window, flags 8 | "overlayss" | the "m" mark, the game's
    // client size, 0 and an empty unique id.
    const std::string overlayWindow = HandleText(Overlay(1).m_hWnd);
    EXPECT_EQ(Connections(second.Get()),
              std::vector<std::string>{"(null),0," + overlayWindow + ",13,640,360,0,"});
    EXPECT_EQ(Overlay(1).m_component.Get(), second.Get());
    EXPECT_EQ(Overlay(1).m_flags, 0x4u | 0x1u);
    EXPECT_EQ(Connections(first.Get()).at(0),
              "(null),0," + HandleText(Overlay(0).m_hWnd) + ",12,640,360,0,");

    ASSERT_EQ(Write(u"game:connect", u"type:0&pid:9&handle:" + Handle(game)), S_OK);
    EXPECT_EQ(Connections(first.Get()).at(1), "(null),9," + HandleText(game) + ",4,0,0,0,{5e1d}");
    // The overlay windows hand their components back when the game is not named by a window.
    EXPECT_EQ(Overlay(0).m_component.Get(), nullptr);
    EXPECT_EQ(Overlay(1).m_component.Get(), nullptr);
}

TEST_F(GameControlTest, ControlNeedsTheComponentAndAGameWindowInFront) {
    EXPECT_EQ(Write(u"game:control", Handle(game)), E_UNEXPECTED);
    EXPECT_EQ(Read(u"game:control"), CString(u"failed 0x8000FFFF"));
    EXPECT_EQ(Write(u"game:controloverlay", u"0"), E_UNEXPECTED);
    ASSERT_EQ(ConnectByWindow(), S_OK);
    // Not in front, or not the game's window.
    EXPECT_EQ(Write(u"game:control", Handle(game)), E_INVALIDARG);
    SetForegroundWindow(game);
    EXPECT_EQ(Write(u"game:control", Handle(window)), E_INVALIDARG);
    EXPECT_EQ(dialog->m_gameControl.controlTarget, nullptr);
}

TEST_F(GameControlTest, TakingControlHandsTheGameItsInputAndDrawsTheCursor) {
    SetForegroundWindow(game);
    ASSERT_EQ(ConnectByWindow(), S_OK);
    SetCursorPos(300, 200);
    companions_testing::Journal().Clear();
    ASSERT_EQ(Write(u"game:control", Handle(game)), S_OK);
    EXPECT_EQ(Read(u"game:control"), Handle(game));
    const std::vector<std::string> calls = ComponentCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "StartControl(0)");
    // A game named by its window gets no target window of its own.
    EXPECT_EQ(calls[1], "SetTargetWindow(0)");
    EXPECT_EQ(dialog->m_gameHotKeyHookThread.ControlTarget(), game);
    EXPECT_EQ(dialog->m_gameHotKeyHookThread.ControlMode(), 1u);
    EXPECT_EQ(dialog->m_gameHookMessageThread.ControlWindow(), game);
    EXPECT_TRUE(dialog->m_gameHookMessageThread.IsControlActive());
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(GetCursor(), nullptr);
    // The arrow's tip, and the hiding window, under the pointer.
    CFakeCursor& fakeCursor = *dialog->m_overlayWindows.fakeCursor;
    RECT rect{};
    GetWindowRect(fakeCursor.m_hWnd, &rect);
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.top, 200);
    EXPECT_TRUE(fakeCursor.IsWindowVisible());
    CHideCursor& hideCursor = *dialog->m_overlayWindows.hideCursor;
    GetWindowRect(hideCursor.m_hWnd, &rect);
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.right - rect.left, 1);
    EXPECT_TRUE(hideCursor.IsWindowVisible());
    EXPECT_EQ(ExStyle(Overlay(0).m_hWnd) & WS_EX_TRANSPARENT, 0u);

    companions_testing::Journal().Clear();
    ASSERT_EQ(Write(u"game:control", u"0"), S_OK);
    EXPECT_EQ(ComponentCalls().at(0), "StopControl(0)");
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(dialog->m_gameHotKeyHookThread.ControlTarget(), nullptr);
    EXPECT_FALSE(dialog->m_gameHookMessageThread.IsControlActive());
    EXPECT_FALSE(fakeCursor.IsWindowVisible());
    EXPECT_FALSE(hideCursor.IsWindowVisible());
    EXPECT_NE(ExStyle(Overlay(1).m_hWnd) & WS_EX_TRANSPARENT, 0u);
    EXPECT_EQ(Read(u"game:control"), CString(u"0"));
}

TEST_F(GameControlTest, AGameNamedByItsProcessIsControlledThroughItsWindowWithoutCapture) {
    ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    companions_testing::Journal().Clear();
    ASSERT_EQ(Write(u"game:control", Handle(game)), S_OK);
    EXPECT_EQ(ComponentCalls().at(1), "SetTargetWindow(" + Utf16ToUtf8(Handle(game).str()) + ")");
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(dialog->m_overlayWindows.fakeCursor->IsWindowVisible());
}

TEST_F(GameControlTest, TheControlOverlayHoldsTheControlledWindowForTheInputThread) {
    ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    EXPECT_EQ(Write(u"game:controloverlay", u"1"), E_UNEXPECTED);
    EXPECT_EQ(Write(u"game:controloverlay", u"0"), S_OK);
    ASSERT_EQ(Write(u"game:control", Handle(game)), S_OK);
    EXPECT_EQ(Write(u"game:controloverlay", u"0"), S_OK);
    EXPECT_EQ(Read(u"game:controloverlay"), CString(u"0"));
    EXPECT_EQ(Write(u"game:controloverlay", u"1"), S_OK);
    EXPECT_EQ(Read(u"game:controloverlay"), CString(u"1"));
    EXPECT_EQ(dialog->m_gameHookMessageThread.ControlWindow(), game);
}

TEST_F(GameControlTest, TheCursorReadBackWritesTheSameCursor) {
    struct Case {
        const char16_t* written;
        const char16_t* read;
        DWORD id;
        DWORD system;
    };
    const Case cases[] = {
        {u"sys:32649", u"sys::32649", 32649, 1},
        {u"sys::32649", u"sys::32649", 32649, 1},
        {u":32515", u":32515", 32515, 0},
        {u"32515", u":32515", 32515, 0},
        {u"sys:", u"sys::0", 0, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write(u"game:cursor", c.written), S_OK);
        EXPECT_EQ(Read(u"game:cursor"), CString(c.read)) << Utf16ToUtf8(c.written);
        EXPECT_EQ(dialog->m_gameControl.cursorId, c.id);
        EXPECT_EQ(dialog->m_gameControl.cursorIsSystem, c.system);
        // What the key reads names the same cursor when written back.
        ASSERT_EQ(Write(u"game:cursor", CString(c.read)), S_OK);
        EXPECT_EQ(dialog->m_gameControl.cursorId, c.id);
        EXPECT_EQ(dialog->m_gameControl.cursorIsSystem, c.system);
    }
}

TEST_F(GameControlTest, ACursorChangeReachesTheComponentAndTheFakeCursorOnceTheyExist) {
    ASSERT_EQ(Write(u"game:cursor", u"sys:32649"), S_OK);
    EXPECT_TRUE(ComponentCalls().empty());
    ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    companions_testing::Journal().Clear();
    ASSERT_EQ(Write(u"game:cursor", u"sys::32649"), S_OK);
    EXPECT_TRUE(ComponentCalls().empty());  // unchanged
    ASSERT_EQ(Write(u"game:cursor", u"sys:32512"), S_OK);
    EXPECT_EQ(ComponentCalls(), std::vector<std::string>{"SetSystemCursor(32512)"});
    CFakeCursor& fakeCursor = *dialog->m_overlayWindows.fakeCursor;
    EXPECT_EQ(fakeCursor.CursorId(), 32512u);
    EXPECT_EQ(fakeCursor.Cursor(), LoadCursorW(nullptr, IDC_ARROW));
    // An id beyond the 16 bits of a resource loads nothing, rather than naming a text.
    ASSERT_EQ(Write(u"game:cursor", u"sys:70000"), S_OK);
    EXPECT_EQ(fakeCursor.Cursor(), nullptr);
}

TEST_F(GameControlTest, ANewCursorModuleIsLoadedBeforeTheCursorIsLoadedFromIt) {
    haldor::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "cursors.dll";
    std::ofstream(file) << "cursor resources";
    const CString path(Utf8ToUtf16(file.string()));
    ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    ASSERT_EQ(Write(u"game:cursor", u"7"), S_OK);
    companions_testing::Journal().Clear();
    ASSERT_EQ(Write(u"game:cursordll", path), S_OK);
    EXPECT_EQ(Read(u"game:cursordll"), path);
    EXPECT_EQ(ComponentCalls(), (std::vector<std::string>{"SetCursorModule(" + file.string() + ")",
                                                          "SetCursorById(7)"}));
    // The module's resources are not readable here, so its cursor draws as nothing.
    EXPECT_EQ(dialog->m_overlayWindows.fakeCursor->Cursor(), nullptr);
    companions_testing::Journal().Clear();
    ASSERT_EQ(Write(u"game:cursordll", u""), S_OK);
    EXPECT_EQ(ComponentCalls().at(0), "SetCursorModule((null))");
}

TEST_F(GameControlTest, TheHookModeStartsTheInputThreadWithTheHotKeyHookOrAPlugin) {
    EXPECT_EQ(Read(u"game:hook"), CString(u"0"));
    ASSERT_EQ(Write(u"game:hook", u"4"), S_OK);
    EXPECT_EQ(Read(u"game:hook"), CString(u"4"));
    EXPECT_TRUE(dialog->m_gameHookMessageThread.IsRunning());
    EXPECT_EQ(dialog->m_gameHookMessageThread.HookFlags(), 4);
    EXPECT_EQ(dialog->m_gameHotKeyHookThread.SetTargetThreadId(0),
              dialog->m_gameHookMessageThread.ThreadId());
    // Bit 8: a plug-in hooks input for the input thread in place of the hot-key hook.
    ASSERT_EQ(Write(u"game:hook", u"12"), S_OK);
    EXPECT_EQ(Read(u"game:hook"), CString(u"8"));
    EXPECT_EQ(dialog->m_pluginHookThreadId, dialog->m_gameHookMessageThread.ThreadId());
    EXPECT_FALSE(dialog->m_gameHotKeyHookThread.IsRunning());
    ASSERT_EQ(Write(u"game:hook", u"0"), S_OK);
    EXPECT_EQ(Read(u"game:hook"), CString(u"0"));
    EXPECT_FALSE(dialog->m_gameHookMessageThread.IsRunning());
    EXPECT_EQ(dialog->m_pluginHookThreadId, 0u);

    ASSERT_EQ(Write(u"game:hook_extid", u"31"), S_OK);
    EXPECT_EQ(Read(u"game:hook_extid"), CString(u"31"));
}

TEST_F(GameControlTest, TheGameConnectingAndLeavingIsAnnounced) {
    engines_testing::SimulatedGame simulated;
    simulated.pid = 7;
    simulated.window = game;
    simulated.pipeName = u"game-7";
    ASSERT_TRUE(engines_testing::SetSimulatedGame(simulated));
    ASSERT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    page.scripts.clear();
    simulated.connected = true;
    ASSERT_TRUE(engines_testing::SetSimulatedGame(simulated));
    ASSERT_TRUE(engines_testing::RemoveSimulatedGame(7));
    EXPECT_EQ(page.scripts,
              (std::vector<std::u16string>{u"AppOnEvent('OnGameConnect', '', '');",
                                           u"AppOnEvent('OnGameDisconnect', '', '');"}));
}

TEST_F(GameControlTest, AWindowThatCannotBeMadeEndsTheConnectWithNothingStored) {
    ASSERT_TRUE(haldor::mfc::UnregisterDialogTemplate(kLayeredPopupTemplate));
    EXPECT_TRUE(FAILED(Write(u"game:connect", u"type:0&pid:7")));
    EXPECT_EQ(dialog->m_gameControlComponent.Get(), nullptr);
    EXPECT_EQ(Read(u"game:connect"), CString(u"pid:0&handle:0&type:0"));
    EXPECT_TRUE(ComponentCalls().empty());
    RegisterLayeredPopupTemplate();
    EXPECT_EQ(Write(u"game:connect", u"type:0&pid:7"), S_OK);
    EXPECT_EQ(Read(u"game:connect"), CString(u"pid:7&handle:0&type:0"));
}

}  // namespace
