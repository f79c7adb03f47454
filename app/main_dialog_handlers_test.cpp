// The main dialog's own window messages, its keyboard shortcuts and the keyboard hook that
// feeds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "app/keyboard_hook.h"
#include "app/main_dialog_handlers_test_support.h"
#include "app/preview_dlg.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "dialogs/native_dialog_templates.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/controls/common_notifications.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/threads.h"
#include "platform/mfc/win_app.h"
#include "platform/module/executable_folder.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation_file.h"
#include "scenes/video_dlg.h"

namespace {

using haldor::mfc::testing::PressButton;
using haldor::mfc::testing::ScriptModalStep;
using haldor::mfc::testing::TypeText;
using haldor::ui::testing::TakeShellExecuteRequests;

constexpr LPARAM kKeyUp = 0x80000000;

// Takes every message waiting on the thread the way the program's loop does: each is first
// offered to the pre-translation of its window and the windows above it.
void PumpLikeTheProgramLoop() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

bool TakeQuit(int& exitCode) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        return false;
    }
    exitCode = static_cast<int>(msg.wParam);
    return true;
}

class DialogHandlersTest : public HandlersTest {
protected:
    // A key as the keyboard hook hands it to the dialog.
    static void HookKey(HandlerDialog& dialog, WPARAM key, bool down) {
        MSG msg{};
        msg.hwnd = dialog.m_hWnd;
        msg.message = main_dialog_message::kKeyboardHook;
        msg.wParam = key;
        msg.lParam = down ? 0 : kKeyUp;
        dialog.PreTranslateMessage(&msg);
    }
    // The scenes A to E.
    static void LoadFiveScenes(HandlerDialog& dialog) {
        ASSERT_EQ(dialog.presentation.InitialiseSceneList(), S_OK);
        ASSERT_EQ(LoadPresentationFile(
                      dialog.presentation,
                      u"<configuration><placement name=\"A\"/><placement name=\"B\"/>"
                      u"<placement name=\"C\"/><placement name=\"D\"/><placement name=\"E\"/>"
                      u"</configuration>"),
                  S_OK);
    }
    // A reference no switch records, so that a test sees whether one happened.
    static void ForgetShownScene(CPropsDlg& panel) {
        panel.m_shownSceneRef = SceneRef(CString());
        panel.m_shownSceneName.Empty();
    }
};

TEST_F(DialogHandlersTest, SizeGoesToTheClientKeyWithEmptySidesAsOne) {
    HandlerDialog& dialog = Make();
    struct Case {
        WORD cx;
        WORD cy;
        std::u16string client;
    };
    const Case cases[] = {
        {0, 0, u"1,1"}, {640, 360, u"640,360"}, {0, 200, u"1,200"}, {300, 0, u"300,1"}};
    for (const Case& c : cases) {
        dialog.clientValues.clear();
        SendMessageW(dialog.m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.cx, c.cy));
        ASSERT_EQ(dialog.clientValues.size(), 1u) << c.cx << "x" << c.cy;
        EXPECT_EQ(dialog.clientValues[0], c.client);
    }
}

TEST_F(DialogHandlersTest, TheFirstShowStartsTheElevatedSourceProcessOnce) {
    TakeShellExecuteRequests();
    HandlerDialog& first = Make();
    HandlerDialog& second = Make();
    ASSERT_EQ(first.InstanceNumber(), 1u);
    ASSERT_EQ(second.InstanceNumber(), 2u);
    for (HandlerDialog* dialog : {&first, &second}) {
        dialog->ShowWindow(SW_SHOW);
        dialog->ShowWindow(SW_HIDE);
        dialog->ShowWindow(SW_SHOW);
    }
    const std::vector<haldor::ui::testing::ShellExecuteRequest> requests =
        TakeShellExecuteRequests();
    ASSERT_EQ(requests.size(), 2u);
    const std::u16string folder = GetExecutableFolder();
    CString pidText;
    pidText.Format(u"%u", static_cast<unsigned>(GetCurrentProcessId()));
    const std::u16string pid = pidText.GetString();
    const HandlerDialog* dialogs[] = {&first, &second};
    const std::u16string names[] = {u"\"Haldor\"", u"\"Haldor #2\""};
    for (std::size_t k = 0; k < 2; ++k) {
        const HandlerDialog& dialog = *dialogs[k];
        EXPECT_EQ(requests[k].window, dialog.m_hWnd);
        EXPECT_EQ(requests[k].verb, u"runas");
        EXPECT_EQ(requests[k].file, u"\"" + folder + u"\\HaldorSrc.exe\"");
        EXPECT_EQ(requests[k].parameters,
                  u"\"" + std::u16string(dialog.m_virtualCameraChannelName.GetString()) + u"\" " +
                      names[k] + u" " + pid + u" \"" +
                      std::u16string(dialog.m_instanceMutex.Name().GetString()) + u"\"");
        EXPECT_EQ(requests[k].directory, u"");
        EXPECT_EQ(requests[k].show, SW_HIDE);
    }
}

TEST_F(DialogHandlersTest, ACustomChannelStartsNoSourceProcess) {
    TakeShellExecuteRequests();
    HandlerDialog& dialog = Make(kInitialOptionWord | kOptionNoRegistry, u"StudioChannel");
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(TakeShellExecuteRequests().empty());
}

TEST_F(DialogHandlersTest, CloseEndsTheProgramUnlessAnAutomationClientHoldsTheDialog) {
    int exitCode = -1;
    while (TakeQuit(exitCode)) {
    }
    HandlerDialog& plain = Make();
    plain.ShowWindow(SW_SHOW);
    SendMessageW(plain.m_hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(TakeQuit(exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindowVisible(plain.m_hWnd));

    HandlerDialog& held = Make();
    const ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    const ComPtr<haldor::testing::RecordingEventSink> sink(
        new haldor::testing::RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(sink.Get(), &cookie), S_OK);
    held.m_automationProxy = proxy.Get();
    held.m_appEventQueue.RegisterAutomationObject(proxy.Get());
    held.ShowWindow(SW_SHOW);
    SendMessageW(held.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(TakeQuit(exitCode));
    EXPECT_FALSE(IsWindowVisible(held.m_hWnd));
    ASSERT_EQ(sink->Calls().size(), 1u);
    EXPECT_EQ(sink->Calls()[0].id, kDispidOnClose);
    held.m_appEventQueue.RegisterAutomationObject(nullptr);
    held.m_automationProxy = nullptr;
}

// Without an automation client the dialog is the program's only window: ending it ends the
// program.
TEST_F(DialogHandlersTest, EnterAndEscEndTheProgramOnlyWithoutAnAutomationClient) {
    const ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    int exitCode = -1;
    for (const int command : {IDOK, IDCANCEL}) {
        for (const bool held : {false, true}) {
            HandlerDialog& dialog = Make();
            dialog.m_automationProxy = held ? proxy.Get() : nullptr;
            dialog.ShowWindow(SW_SHOW);
            SendMessageW(dialog.m_hWnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
            EXPECT_EQ(IsWindowVisible(dialog.m_hWnd) != 0, held) << command << " " << held;
            EXPECT_EQ(TakeQuit(exitCode), !held) << command << " " << held;
            dialog.m_automationProxy = nullptr;
        }
    }
}

TEST_F(DialogHandlersTest, TheDragIconIsTheDialogIcon) {
    HandlerDialog& dialog = Make();
    EXPECT_EQ(SendMessageW(dialog.m_hWnd, WM_QUERYDRAGICON, 0, 0),
              reinterpret_cast<LRESULT>(dialog.m_dialogIcon));
}

TEST_F(DialogHandlersTest, ControlColoursFollowTheSkin) {
    HandlerDialog& dialog = Make();
    dialog.m_skinColours.mainDialog = 0x102030;
    dialog.m_skinColours.background = 0x405060;
    const HDC dc = GetDC(dialog.m_hWnd);
    struct Case {
        UINT type;
        COLORREF brush;
    };
    const Case cases[] = {
        {CTLCOLOR_DLG, 0x102030}, {CTLCOLOR_STATIC, 0x405060}, {CTLCOLOR_BTN, 0x405060}};
    for (const Case& c : cases) {
        const LRESULT brush =
            SendMessageW(dialog.m_hWnd, WM_CTLCOLORMSGBOX + c.type, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(dialog.m_hWnd));
        EXPECT_EQ(haldor::mfc::testing::BrushColour(reinterpret_cast<HBRUSH>(brush)), c.brush)
            << c.type;
    }
    ReleaseDC(dialog.m_hWnd, dc);
}

TEST_F(DialogHandlersTest, PageUpAndDownCycleTheNumberedScenesOfTheProgramView) {
    HandlerDialog& dialog = Make();
    LoadFiveScenes(dialog);
    CHaldorView& view = *dialog.m_views[0];
    CPropsDlg& panel = *view.m_scenePanel;
    struct Case {
        INT current;
        WPARAM key;
        INT shown;  // -2: no switch
        const char16_t* name;
    };
    const Case cases[] = {{0, VK_PRIOR, 4, u"E"}, {4, VK_NEXT, 0, u"A"},  {2, VK_NEXT, 3, u"D"},
                          {2, VK_PRIOR, 1, u"B"}, {-1, VK_NEXT, -2, u""}, {-1, VK_PRIOR, -2, u""}};
    for (const Case& c : cases) {
        ForgetShownScene(panel);
        view.m_currentSceneRef = SceneRef(c.current);
        HookKey(dialog, c.key, true);
        EXPECT_EQ(panel.m_shownSceneRef.number, c.shown) << c.current << " " << c.key;
        EXPECT_EQ(panel.m_shownSceneName, CString(c.name));
    }

    // Not while the dialog is disabled (a modal dialog is up).
    ForgetShownScene(panel);
    view.m_currentSceneRef = SceneRef(0);
    EnableWindow(dialog.m_hWnd, FALSE);
    HookKey(dialog, VK_NEXT, true);
    EXPECT_EQ(panel.m_shownSceneRef.number, -2);
}

// Page Up switches the program view live: the view shows the scene before its own and the
// pages hear of the change.
TEST_F(DialogHandlersTest, PageUpMakesTheProgramViewShowThePreviousScene) {
    HandlerDialog& dialog = Make();
    LoadFiveScenes(dialog);
    haldor::testing::RecordingPageHost page;
    dialog.m_appEventQueue.SetPageHost(&page);
    CHaldorView& view = *dialog.m_views[0];
    view.m_currentSceneRef = SceneRef(2);

    HookKey(dialog, VK_PRIOR, true);
    EXPECT_EQ(view.m_currentSceneRef.number, 1);
    ASSERT_NE(view.m_videoDlg->m_shownScene.Get(), nullptr);
    EXPECT_EQ(view.m_videoDlg->m_shownScene->name, CString(u"B"));
    EXPECT_EQ(page.Scripts(), std::vector<std::u16string>{u"AppOnEvent('SceneChange', '0', '1');"});
    dialog.m_appEventQueue.SetPageHost(nullptr);
}

// A scene at or beyond the scene limit is refused: the view keeps its scene and the settings
// page is told which one was refused.
TEST_F(DialogHandlersTest, PageUpToASceneBeyondTheLimitIsRefused) {
    HandlerDialog& dialog = Make();
    LoadFiveScenes(dialog);
    CHaldorView& view = *dialog.m_views[0];
    CPropsDlg& panel = *view.m_scenePanel;
    panel.SwitchScene(SceneRef(0), -1, nullptr, 0);
    ASSERT_NE(view.m_videoDlg->m_shownScene.Get(), nullptr);
    CVideoPlaceConfig* shown = view.m_videoDlg->m_shownScene.Get();
    dialog.m_settings.m_sceneMaxCount = 4;
    haldor::testing::RecordingPageHost page;
    dialog.m_appEventQueue.SetPageHost(&page);

    HookKey(dialog, VK_PRIOR, true);  // to scene 4, the fifth
    EXPECT_EQ(view.m_currentSceneRef.number, 0);
    EXPECT_EQ(panel.m_shownSceneRef.number, 0);
    EXPECT_EQ(view.m_videoDlg->m_shownScene.Get(), shown);
    EXPECT_EQ(page.Scripts(),
              std::vector<std::u16string>{u"AppOnShowSettings('DisabledScene:0:4');"});

    // Within the limit the same key goes on switching.
    page.Clear();
    view.m_currentSceneRef = SceneRef(1);
    HookKey(dialog, VK_PRIOR, true);
    EXPECT_EQ(view.m_currentSceneRef.number, 0);
    EXPECT_EQ(page.Scripts(), std::vector<std::u16string>{u"AppOnEvent('SceneChange', '0', '0');"});
    dialog.m_appEventQueue.SetPageHost(nullptr);
}

// A scene another view shows is exchanged with it: both views change and the pages hear of
// both. The program view's scene is never taken by another view.
TEST_F(DialogHandlersTest, PageUpToASceneOfAnotherViewExchangesTheirScenes) {
    HandlerDialog& dialog = Make();
    LoadFiveScenes(dialog);
    ASSERT_GE(dialog.m_views.size(), 2u);
    CHaldorView& program = *dialog.m_views[0];
    CHaldorView& second = *dialog.m_views[1];
    second.m_enabled = 1;
    program.m_currentSceneRef = SceneRef(3);
    second.m_currentSceneRef = SceneRef(2);
    ASSERT_EQ(dialog.LoadSceneInView(0, 0, nullptr, 0), S_OK);
    ASSERT_EQ(dialog.LoadSceneInView(1, 0, nullptr, 0), S_OK);
    haldor::testing::RecordingPageHost page;
    dialog.m_appEventQueue.SetPageHost(&page);

    HookKey(dialog, VK_PRIOR, true);
    EXPECT_EQ(program.m_currentSceneRef.number, 2);
    EXPECT_EQ(second.m_currentSceneRef.number, 3);
    EXPECT_EQ(program.m_videoDlg->m_shownScene->name, CString(u"C"));
    EXPECT_EQ(second.m_videoDlg->m_shownScene->name, CString(u"D"));
    EXPECT_EQ(page.Scripts(), (std::vector<std::u16string>{
                                  u"AppOnEvent('SceneChange', '0', '2');",
                                  u"AppOnEvent('SceneChange', '1', '3');",
                              }));

    page.Clear();
    second.m_scenePanel->SwitchScene(SceneRef(2), -1, nullptr, 1);
    EXPECT_EQ(program.m_currentSceneRef.number, 2);
    EXPECT_EQ(second.m_currentSceneRef.number, 3);
    EXPECT_EQ(second.m_videoDlg->m_shownScene->name, CString(u"D"));
    EXPECT_TRUE(page.Scripts().empty());
    dialog.m_appEventQueue.SetPageHost(nullptr);
}

// Clicks on the scene buttons: a click on the view's scene and the double click that follows
// the switching click do not switch; a later double click loads the scene again.
TEST_F(DialogHandlersTest, ClicksOnTheShownSceneSwitchOnlyOnALaterDoubleClick) {
    HandlerDialog& dialog = Make();
    LoadFiveScenes(dialog);
    CPropsDlg& panel = *dialog.m_views[0]->m_scenePanel;
    haldor::testing::RecordingPageHost page;
    dialog.m_appEventQueue.SetPageHost(&page);
    const std::u16string switched = u"AppOnEvent('SceneChange', '0', '1');";
    struct Step {
        const char* what;
        INT how;
        bool switches;
    };
    const Step steps[] = {
        {"click on another scene", 0, true},
        {"the double click of that click", 1, false},
        {"a click on the shown scene", 0, false},
        {"a later double click", 1, true},
    };
    for (const Step& step : steps) {
        page.Clear();
        panel.SwitchScene(SceneRef(1), step.how, nullptr, 1);
        EXPECT_EQ(page.Scripts(), step.switches ? std::vector<std::u16string>{switched}
                                                : std::vector<std::u16string>{})
            << step.what;
        EXPECT_EQ(dialog.m_views[0]->m_currentSceneRef.number, 1) << step.what;
    }
    dialog.m_appEventQueue.SetPageHost(nullptr);
}

TEST_F(DialogHandlersTest, WithoutNumberedScenesPageDownDoesNothing) {
    HandlerDialog& dialog = Make();
    ASSERT_TRUE(dialog.presentation.placements.empty());
    CPropsDlg& panel = *dialog.m_views[0]->m_scenePanel;
    ForgetShownScene(panel);
    dialog.m_views[0]->m_currentSceneRef = SceneRef(0);
    HookKey(dialog, VK_NEXT, true);
    EXPECT_EQ(panel.m_shownSceneRef.number, -2);
}

// What the stream diagnostics run, for the keys pressed before 'B' and the user's answer.
TEST_F(DialogHandlersTest, BOpensTheStreamDiagnosticsTheModifiersChoose) {
    struct Key {
        WPARAM key;
        bool down;
    };
    struct Case {
        const char* what;
        std::vector<Key> keys;
        bool confirm;
        const char16_t* typed;  // null: the text stays as offered
        std::u16string caption;
        std::u16string command;  // empty: nothing runs
        bool hasArgument;
        std::u16string argument;
    };
    const std::u16string sample =
        u"<channel name=\"CustomRTMP\" rtmpUrl=\"\" streamName=\"\" file=\"D:\\test.mp4\" "
        u"filetype=\"mp4\" extraConfig=\"opt_faststart:2\">\r\n"
        u"  <configuration>\r\n"
        u"    <video codec=\"libx264ext&amp;ex:fps:10000000/400000&amp;time_base:100/2500&amp;"
        u"ex:preset:veryfast&amp;ex:crf:21\" width=\"1920\" height=\"1080\" "
        u"biCompression=\"842094158\" frametime=\"400000\" frametimemode=\"0\" />\r\n"
        u"    <audio multitrack=\"2\" codec=\"libw7aac&amp;b:128000\" format=\"44100/2\" "
        u"format2=\"44100/2\" />\r\n"
        u"  </configuration>\r\n"
        u"</channel>\r\n";
    const Case cases[] = {
        {"control",
         {{VK_CONTROL, true}},
         true,
         nullptr,
         u"Start streaming",
         u"startstream",
         true,
         sample},
        // Control let go while another program had the keyboard: the flag stays set.
        {"control stays down while shift goes",
         {{VK_CONTROL, true}, {VK_SHIFT, true}, {VK_SHIFT, false}},
         true,
         nullptr,
         u"Start streaming",
         u"startstream",
         true,
         sample},
        {"control cancelled",
         {{VK_CONTROL, true}},
         false,
         nullptr,
         u"Start streaming",
         u"",
         false,
         u""},
        {"control and alt",
         {{VK_CONTROL, true}, {VK_MENU, true}},
         true,
         nullptr,
         u"Stop streaming",
         u"stopstream",
         true,
         u"CustomRTMP"},
        {"stop without a channel",
         {{VK_MENU, true}, {VK_CONTROL, true}},
         true,
         u"",
         u"Stop streaming",
         u"stopstream",
         false,
         u""},
        {"alt",
         {{VK_MENU, true}},
         true,
         nullptr,
         u"Change streaming",
         u"changestream",
         true,
         u"<configuration name=\"CustomRTMP\">\r\n</configuration>"},
        {"alt typed",
         {{VK_MENU, true}},
         true,
         u"<configuration name=\"X\" />",
         u"Change streaming",
         u"changestream",
         true,
         u"<configuration name=\"X\" />"},
        {"control released",
         {{VK_CONTROL, true}, {VK_CONTROL, false}},
         true,
         nullptr,
         u"",
         u"",
         false,
         u""},
        {"shift only", {{VK_SHIFT, true}}, true, nullptr, u"", u"", false, u""},
    };
    for (const Case& c : cases) {
        HandlerDialog& dialog = Make();
        for (const Key& key : c.keys) {
            HookKey(dialog, key.key, key.down);
        }
        std::u16string caption;
        std::u16string offered;
        ScriptModalStep([&](CDialog& running) {
            CString text;
            running.GetWindowText(text);
            caption = text.GetString();
            offered =
                haldor::mfc::testing::ControlText(running.m_hWnd, native_dialog_ids::kInputText);
            if (c.typed != nullptr) {
                TypeText(running.m_hWnd, native_dialog_ids::kInputText, c.typed);
            }
            PressButton(running.m_hWnd, c.confirm ? IDOK : IDCANCEL);
        });
        HookKey(dialog, 'B', true);
        EXPECT_EQ(caption, c.caption) << c.what;
        if (c.caption.empty()) {
            EXPECT_EQ(haldor::mfc::testing::PendingModalSteps(), 1u) << c.what << ": no dialog";
            haldor::mfc::testing::ClearModalSteps();
        }
        if (c.command.empty()) {
            EXPECT_TRUE(dialog.calls.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(dialog.calls.size(), 1u) << c.what;
        EXPECT_EQ(dialog.calls[0].name, c.command) << c.what;
        EXPECT_EQ(dialog.calls[0].hasArgument, c.hasArgument) << c.what;
        EXPECT_EQ(dialog.calls[0].argument, c.argument) << c.what;
        EXPECT_EQ(dialog.calls[0].level, 255u) << c.what;
    }
}

TEST_F(DialogHandlersTest, HookMessagesOfAnotherWindowAreNoShortcuts) {
    HandlerDialog& dialog = Make();
    HookKey(dialog, VK_CONTROL, true);
    MSG foreign{};
    foreign.hwnd = haldor::ui::testing::CreateRecordingWindow();
    foreign.message = main_dialog_message::kKeyboardHook;
    foreign.wParam = VK_MENU;
    dialog.PreTranslateMessage(&foreign);
    EXPECT_EQ(dialog.m_keyboardModifiers[CHaldorDlg::kAltKey], 0);
    EXPECT_EQ(dialog.m_keyboardModifiers[CHaldorDlg::kControlKey], 1);
    DestroyWindow(foreign.hwnd);
}

TEST_F(DialogHandlersTest, ControlPLetsTheSecondViewRenderAndTogglesItsWindow) {
    HandlerDialog& dialog = Make();
    ASSERT_GE(dialog.m_views.size(), 2u);
    CHaldorView& view = *dialog.m_views[1];
    ASSERT_TRUE(view.m_previewDialog->Create(kMainDialogTemplate, nullptr));
    const HWND window = view.m_previewDialog->m_hWnd;
    view.m_enabled = 0;
    HookKey(dialog, 'P', true);
    EXPECT_EQ(view.m_enabled, 0) << "P alone is no shortcut";
    EXPECT_FALSE(IsWindowVisible(window));

    HookKey(dialog, VK_CONTROL, true);
    HookKey(dialog, 'P', true);
    EXPECT_EQ(view.m_enabled, 1);
    EXPECT_TRUE(IsWindowVisible(window));
    HookKey(dialog, 'P', true);
    EXPECT_EQ(view.m_enabled, 1);
    EXPECT_FALSE(IsWindowVisible(window));
}

// In shell mode the application's main window is the shell dialog, which gives the hook's
// message number a meaning of its own; the keys must still reach the main dialog.
TEST_F(DialogHandlersTest, TheHookPostsToTheDialogItselfWhateverTheMainWindow) {
    HandlerDialog& dialog = Make();
    ASSERT_EQ(dialog.presentation.InitialiseSceneList(), S_OK);
    ASSERT_EQ(LoadPresentationFile(dialog.presentation,
                                   u"<configuration><placement name=\"A\"/><placement "
                                   u"name=\"B\"/></configuration>"),
              S_OK);
    dialog.m_views[0]->m_currentSceneRef = SceneRef(0);
    CWinApp application;
    CWnd shell;
    shell.Attach(haldor::ui::testing::CreateRecordingWindow());
    application.m_pMainWnd = &shell;
    SetFocus(shell.m_hWnd);
    haldor::ui::testing::Journal::Get().Clear();

    const HHOOK hook = AcquireKeyboardHook(dialog.m_hWnd);
    ASSERT_NE(hook, nullptr);
    haldor::ui::testing::InjectKey(VK_NEXT, true);
    PumpLikeTheProgramLoop();
    ReleaseKeyboardHook(hook, dialog.m_hWnd);

    EXPECT_EQ(dialog.m_views[0]->m_scenePanel->m_shownSceneRef.number, 1);
    EXPECT_TRUE(haldor::ui::testing::Journal::Get().Of(main_dialog_message::kKeyboardHook).empty());
    application.m_pMainWnd = nullptr;
    DestroyWindow(shell.Detach());
}

}  // namespace

namespace {

// The panel of the program view as the user meets it in the real dialog: its scene buttons
// switch the view.
class ScenePanelInDialogTest : public DialogHandlersTest {
protected:
    static POINT CentreOnScreen(const CWnd& control) {
        RECT place{};
        control.GetWindowRect(&place);
        return POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    }
    static void Click(const CWnd& control) {
        const POINT centre = CentreOnScreen(control);
        haldor::ui::testing::InjectPointer(haldor::ui::testing::PointerAction::kLeftDown, centre);
        PumpLikeTheProgramLoop();
        haldor::ui::testing::InjectPointer(haldor::ui::testing::PointerAction::kLeftUp, centre);
        PumpLikeTheProgramLoop();
    }
    // The scenes A to E, and the program view's panel shown, laid out in mode 0, on scene A.
    static void ShowPanelOnSceneA(HandlerDialog& dialog, CHaldorView& view) {
        LoadFiveScenes(dialog);
        if (view.m_scenePanel->m_hWnd == nullptr) {
            ASSERT_EQ(dialog.CreateViewWindows(view), S_OK);
        }
        CPropsDlg& panel = *view.m_scenePanel;
        view.m_layoutMode = 0;
        dialog.ShowWindow(SW_SHOW);
        panel.ShowWindow(SW_SHOW);
        panel.SwitchScene(SceneRef(0), -1, nullptr, 1);
        panel.LayoutControls();
    }
};

TEST_F(ScenePanelInDialogTest, AClickOnTheSecondSceneButtonSwitchesTheProgramView) {
    HandlerDialog& dialog = Make();
    CHaldorView& view = *dialog.m_views[0];
    ASSERT_NO_FATAL_FAILURE(ShowPanelOnSceneA(dialog, view));
    CPropsDlg& panel = *view.m_scenePanel;
    haldor::testing::RecordingPageHost page;
    dialog.m_appEventQueue.SetPageHost(&page);

    Click(panel.m_sceneButtons[1]);
    EXPECT_EQ(view.m_currentSceneRef.number, 1);
    ASSERT_NE(view.m_videoDlg->m_shownScene.Get(), nullptr);
    EXPECT_EQ(view.m_videoDlg->m_shownScene->name, CString(u"B"));
    const std::vector<std::u16string> scripts = page.Scripts();
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), u"AppOnEvent('SceneChange', '0', '1');"),
              scripts.end());
    EXPECT_EQ(panel.m_sceneButtons[1].GetCheckState(), 1);
    EXPECT_EQ(panel.m_sceneButtons[0].GetCheckState(), 0);
    dialog.m_appEventQueue.SetPageHost(nullptr);
}

// Delete on the focused scene button deletes the view's current scene from the presentation, as
// the dialog's own message loop hands the key over.
TEST_F(ScenePanelInDialogTest, DeleteOnASceneButtonDeletesTheCurrentScene) {
    HandlerDialog& dialog = Make();
    dialog.runCalls = true;
    CHaldorView& view = *dialog.m_views[0];
    ASSERT_NO_FATAL_FAILURE(ShowPanelOnSceneA(dialog, view));
    CPropsDlg& panel = *view.m_scenePanel;
    haldor::testing::RecordingPageHost page;
    dialog.m_appEventQueue.SetPageHost(&page);

    Click(panel.m_sceneButtons[2]);
    ASSERT_EQ(view.m_currentSceneRef.number, 2);
    ASSERT_EQ(::GetFocus(), panel.m_sceneButtons[2].m_hWnd);
    haldor::ui::testing::InjectKey(VK_DELETE, true);
    haldor::ui::testing::InjectKey(VK_DELETE, false);
    PumpLikeTheProgramLoop();

    std::vector<std::u16string> names;
    for (const auto& scene : dialog.presentation.placements) {
        names.emplace_back(scene->name.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"B", u"D", u"E"}));
    const std::vector<std::u16string> scripts = page.Scripts();
    EXPECT_NE(std::find_if(scripts.begin(), scripts.end(),
                           [](const std::u16string& script) {
                               return script.find(u"'OnSceneDeleteByUser'") != std::u16string::npos;
                           }),
              scripts.end());
    EXPECT_EQ(::GetFocus(), panel.m_sceneButtons[0].m_hWnd);
    dialog.m_appEventQueue.SetPageHost(nullptr);
    haldor::ui::testing::ResetInputState();
}

// The user's hand on the source list: a click in the Visible cell hides the item, a click in
// the Lock cell unlocks it without selecting the row, and Space on the selected row shows it
// again.
TEST_F(ScenePanelInDialogTest, ClicksOnTheImageCellsAndSpaceChangeTheItemsOfTheRows) {
    HandlerDialog& dialog = Make();
    CHaldorView& view = *dialog.m_views[0];
    ASSERT_NO_FATAL_FAILURE(ShowPanelOnSceneA(dialog, view));
    CPropsDlg& panel = *view.m_scenePanel;
    CVideoPlaceConfig* scene = view.m_videoDlg->m_shownScene.Get();
    ASSERT_NE(scene, nullptr);
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    item->SetSceneConfig(scene);
    item->source->name = u"picture.png";
    item->lockmove = 1;
    scene->items.push_back(item);
    view.m_videoDlg->RefreshSourceList();
    CFileDropListCtrl& list = panel.m_sourceList;
    ASSERT_EQ(list.GetItemCount(), 1);
    auto cellCentre = [&list](int column) {
        RECT cell{};
        EXPECT_TRUE(list.GetSubItemRect(0, column, LVIR_BOUNDS, cell));
        POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        list.ClientToScreen(&centre);
        return centre;
    };
    auto click = [](POINT at) {
        using haldor::ui::testing::PointerAction;
        haldor::ui::testing::InjectPointer(PointerAction::kLeftDown, at);
        PumpLikeTheProgramLoop();
        haldor::ui::testing::InjectPointer(PointerAction::kLeftUp, at);
        PumpLikeTheProgramLoop();
    };

    // The panel comes to the front of the windows of the view that it shares its place with in
    // a dialog nobody laid out.
    for (HWND window = panel.m_hWnd; window != nullptr && ::GetParent(window) != nullptr;
         window = ::GetParent(window)) {
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ASSERT_EQ(::WindowFromPoint(cellCentre(3)), list.m_hWnd);
    click(cellCentre(3));
    EXPECT_EQ(item->GetVisible(), 0);
    click(cellCentre(2));
    EXPECT_EQ(item->lockmove, 0);
    EXPECT_EQ(list.GetSelectedCount(), 0u) << "the image cells take their clicks";

    click(cellCentre(1));
    ASSERT_EQ(list.GetSelectedCount(), 1u);
    ASSERT_EQ(view.m_videoDlg->m_selection.size(), 1u);
    EXPECT_EQ(view.m_videoDlg->m_selection.front().Get(), item.Get());
    haldor::ui::testing::InjectKey(VK_SPACE, true);
    haldor::ui::testing::InjectKey(VK_SPACE, false);
    PumpLikeTheProgramLoop();
    EXPECT_NE(item->GetVisible(), 0);
    haldor::ui::testing::ResetInputState();
}

}  // namespace
