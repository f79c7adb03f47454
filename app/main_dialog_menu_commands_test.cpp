// The main dialog's menu commands: what each changes, what it asks and what it tells.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_dialog_handlers_test_support.h"
#include "app/settings.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "dialogs/about_dlg.h"
#include "dialogs/native_dialog_templates.h"
#include "platform/module/executable_folder.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/window_functions.h"
#include "special/haldor_skype.h"

namespace {

namespace cmd = main_menu_command;
using haldor::mfc::testing::PressButton;
using haldor::mfc::testing::ScriptModalStep;
using haldor::mfc::testing::TypeText;
using haldor::testing::RecordingEventSink;

class MenuCommandsTest : public HandlersTest {
protected:
    // The dialog with the data file's lists and two transitions in its menu.
    HandlerDialog& MakeWithMenus(DWORD optionWord = kInitialOptionWord | kOptionNoRegistry) {
        HandlerDialog& dialog = Make(optionWord);
        CHaldorDataRes small;
        small.width = 640;
        small.height = 360;
        CHaldorDataRes large;
        large.width = 1920;
        large.height = 1080;
        dialog.m_dataFile.resolution = {small, large};
        CHaldorDataFps thirty;
        thirty.frametime = 333333;
        CHaldorDataFps sixty;
        sixty.frametime = 166666;
        dialog.m_dataFile.framerate = {thirty, sixty};
        dialog.FillNativeMenus();
        return dialog;
    }

    static void Command(HandlerDialog& dialog, UINT command) {
        SendMessageW(dialog.m_hWnd, WM_COMMAND, command, 0);
    }

    static bool Checked(HandlerDialog& dialog, UINT command) {
        return (GetMenuState(dialog.m_menuBar, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

    // The settings as the registry holds them now.
    static std::unique_ptr<CSettings> Saved(HandlerDialog& dialog) {
        auto saved = std::make_unique<CSettings>();
        saved->Load(dialog.m_registryStore);
        return saved;
    }

    // Types into the fields of the next asking dialog, as a user who clicks into each first,
    // and confirms or cancels it.
    static void AnswerNextDialog(std::vector<std::pair<int, std::u16string>> fields, bool confirm) {
        ScriptModalStep([fields, confirm](CDialog& running) {
            for (const auto& [id, text] : fields) {
                ::SetFocus(::GetDlgItem(running.m_hWnd, id));
                TypeText(running.m_hWnd, id, text);
            }
            PressButton(running.m_hWnd, confirm ? IDOK : IDCANCEL);
        });
    }
    static void AnswerSize(std::u16string width, std::u16string height, bool confirm) {
        AnswerNextDialog(
            {{native_dialog_ids::kVideoWidth, width}, {native_dialog_ids::kVideoHeight, height}},
            confirm);
    }
};

TEST_F(MenuCommandsTest, TheCustomSizeIsClampedToTheSmallestOutputAndSaved) {
    struct Case {
        std::u16string width;
        std::u16string height;
        bool confirm;
        DWORD outputWidth;
        DWORD outputHeight;
    };
    const Case cases[] = {
        {u"40", u"30", true, 80, 60},
        {u"1280", u"720", true, 1280, 720},
        {u"100", u"20", true, 100, 60},
        {u"wide", u"", true, 80, 60},  // what does not read as a number is 0
        {u"1280", u"720", false, 320, 240},
    };
    for (const Case& c : cases) {
        HandlerDialog& dialog = MakeWithMenus(kInitialOptionWord);
        dialog.m_settings.m_outputWidth = 320;
        dialog.m_settings.m_outputHeight = 240;
        AnswerSize(c.width, c.height, c.confirm);
        Command(dialog, cmd::kCustomResolution);
        EXPECT_EQ(dialog.m_settings.m_outputWidth, c.outputWidth) << c.outputWidth;
        EXPECT_EQ(dialog.m_settings.m_outputHeight, c.outputHeight) << c.outputHeight;
        if (c.confirm) {
            const std::unique_ptr<CSettings> saved = Saved(dialog);
            EXPECT_EQ(saved->m_outputWidth, c.outputWidth);
            EXPECT_EQ(saved->m_outputHeight, c.outputHeight);
            EXPECT_TRUE(Checked(dialog, cmd::kCustomResolution));
        }
    }
}

TEST_F(MenuCommandsTest, WithoutTheRegistryNothingIsSaved) {
    HandlerDialog& dialog = MakeWithMenus(kInitialOptionWord | kOptionNoRegistry);
    const std::unique_ptr<CSettings> before = Saved(dialog);
    AnswerSize(u"1280", u"720", true);
    Command(dialog, cmd::kCustomResolution);
    Command(dialog, cmd::kHighlightSources);
    EXPECT_EQ(dialog.m_settings.m_outputWidth, 1280u);
    const std::unique_ptr<CSettings> after = Saved(dialog);
    EXPECT_EQ(after->m_outputWidth, before->m_outputWidth);
    EXPECT_EQ(after->m_highlightSources, before->m_highlightSources);
}

TEST_F(MenuCommandsTest, TheGeneratedEntriesSetSizeAndFrameRate) {
    HandlerDialog& dialog = MakeWithMenus(kInitialOptionWord);
    const UINT large = static_cast<UINT>(dialog.m_dataFile.resolution[1].command_id);
    const UINT sixty = static_cast<UINT>(dialog.m_dataFile.framerate[1].command_id);
    ASSERT_NE(large, 0u);
    ASSERT_NE(sixty, 0u);

    Command(dialog, large);
    EXPECT_EQ(dialog.m_settings.m_outputWidth, 1920u);
    EXPECT_EQ(dialog.m_settings.m_outputHeight, 1080u);
    EXPECT_TRUE(Checked(dialog, large));
    EXPECT_FALSE(Checked(dialog, cmd::kCustomResolution));
    EXPECT_EQ(Saved(dialog)->m_outputWidth, 1920u);

    Command(dialog, sixty);
    EXPECT_EQ(dialog.m_settings.m_frameTime, 166666);
    EXPECT_EQ(dialog.m_renderFrameTime, 166666);
    EXPECT_TRUE(Checked(dialog, sixty));
    EXPECT_EQ(Saved(dialog)->m_frameTime, 166666);

    AnswerNextDialog({{native_dialog_ids::kFrameRate, u"50"}}, true);
    Command(dialog, cmd::kCustomFrameRate);
    EXPECT_EQ(dialog.m_settings.m_frameTime, 200000);
    EXPECT_EQ(dialog.m_renderFrameTime, 200000);
    EXPECT_TRUE(Checked(dialog, cmd::kCustomFrameRate));
    EXPECT_FALSE(Checked(dialog, sixty));
}

// The output to the video capture device shows whether its processing graph runs: this dialog
// has no program picture for it, so turning it back on leaves it off.
TEST_F(MenuCommandsTest, TheDeviceOutputSwitchShowsWhetherItsGraphRuns) {
    HandlerDialog& dialog = MakeWithMenus(kInitialOptionWord);
    dialog.m_settings.m_deviceOutput = 1;
    Command(dialog, cmd::kDeviceOutput);
    EXPECT_EQ(dialog.m_settings.m_deviceOutput, 0);
    EXPECT_FALSE(Checked(dialog, cmd::kDeviceOutput));
    EXPECT_EQ(Saved(dialog)->m_deviceOutput, 0);
    Command(dialog, cmd::kDeviceOutput);
    EXPECT_EQ(dialog.m_settings.m_deviceOutput, 0);
    EXPECT_FALSE(Checked(dialog, cmd::kDeviceOutput));
}

TEST_F(MenuCommandsTest, SwitchesToggleTheirSettingAndCheckMark) {
    struct Case {
        UINT command;
        BOOL CSettings::*setting;
    };
    const Case cases[] = {{cmd::kHighlightSources, &CSettings::m_highlightSources},
                          {cmd::kInteractSkype, &CSettings::m_interactSkype}};
    for (const Case& c : cases) {
        HandlerDialog& dialog = MakeWithMenus(kInitialOptionWord);
        const bool initial = dialog.m_settings.*c.setting != 0;
        for (const bool expected : {!initial, initial}) {
            Command(dialog, c.command);
            EXPECT_EQ(dialog.m_settings.*c.setting != 0, expected) << c.command;
            EXPECT_EQ(Checked(dialog, c.command), expected) << c.command;
            EXPECT_EQ(Saved(dialog).get()->*c.setting != 0, expected) << c.command;
            if (c.command == cmd::kInteractSkype) {
                EXPECT_EQ(dialog.m_skype != nullptr, expected);
            }
        }
    }
}

TEST_F(MenuCommandsTest, NoTransitionClearsTheCurrentOneAndSaves) {
    HandlerDialog& dialog = MakeWithMenus(kInitialOptionWord);
    ASSERT_FALSE(dialog.m_settings.m_currentTransition.IsEmpty());
    Command(dialog, cmd::kNoTransition);
    EXPECT_TRUE(dialog.m_settings.m_currentTransition.IsEmpty());
    EXPECT_TRUE(Saved(dialog)->m_currentTransition.IsEmpty());
}

// Commands whose effect is a notification to the automation clients.
TEST_F(MenuCommandsTest, ChannelsAndBroadcastTellTheAutomationClients) {
    HandlerDialog& dialog = MakeWithMenus();
    const ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    const ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(sink.Get(), &cookie), S_OK);
    dialog.m_appEventQueue.RegisterAutomationObject(proxy.Get());
    dialog.m_channelListText =
        u"<configuration><channel name=\"first\"/><channel name=\"second\"/></configuration>";
    const UINT first = 33000;
    dialog.m_channelMenuCommands.first = first;
    dialog.m_channelMenuCommands.end = first + 3;

    struct Case {
        UINT command;
        DISPID event;  // 0: none
        std::u16string text;
    };
    const Case cases[] = {
        {first + 1, kDispidOnLiveStreamSelected, u"<channel name=\"second\"/>"},
        // Inside the range but past the list: the empty channel.
        {first + 2, kDispidOnLiveStreamSelected, u"<channel />"},
        {first + 3, 0, u""},  // one past the range
        {cmd::kBroadcast, kDispidOnShowSettings, u"livestreaming"},
    };
    for (const Case& c : cases) {
        const std::size_t before = sink->CallCount();
        Command(dialog, c.command);
        dialog.m_appEventQueue.Deliver();
        std::vector<haldor::testing::RecordedCall> calls = sink->Calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
        if (c.event == 0) {
            EXPECT_TRUE(calls.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.command;
        EXPECT_EQ(calls[0].id, c.event);
        ASSERT_EQ(calls[0].arguments.size(), 1u);
        std::u16string text = calls[0].arguments[0].text;
        std::erase(text, u'\n');
        std::erase(text, u'\r');
        EXPECT_EQ(text, c.text) << c.command;
    }

    // Channel texts that do not read: nothing is told.
    dialog.m_channelListText = u"<configuration";
    const std::size_t before = sink->CallCount();
    Command(dialog, first);
    dialog.m_appEventQueue.Deliver();
    EXPECT_EQ(sink->CallCount(), before);
    dialog.m_appEventQueue.RegisterAutomationObject(nullptr);
}

// The channel texts come from the page: a long list is read once per command.
TEST_F(MenuCommandsTest, AChannelFarDownALongListIsFound) {
    HandlerDialog& dialog = MakeWithMenus();
    const ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    const ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(sink.Get(), &cookie), S_OK);
    dialog.m_appEventQueue.RegisterAutomationObject(proxy.Get());
    constexpr UINT kChannels = 20000;  // menu ids are 16 bits
    std::u16string text = u"<configuration>";
    for (UINT k = 0; k < kChannels; ++k) {
        text += u"<channel name=\"c\"/>";
    }
    text += u"<channel name=\"last\"/></configuration>";
    dialog.m_channelListText = text.c_str();
    dialog.m_channelMenuCommands.first = 40000;
    dialog.m_channelMenuCommands.end = 40000 + kChannels + 1;

    Command(dialog, 40000 + kChannels);
    dialog.m_appEventQueue.Deliver();
    ASSERT_EQ(sink->CallCount(), 1u);
    EXPECT_EQ(sink->Calls()[0].arguments[0].text, u"<channel name=\"last\"/>");
    dialog.m_appEventQueue.RegisterAutomationObject(nullptr);
}

TEST_F(MenuCommandsTest, ExitEndsTheProgramOrHidesTheDialogForTheAutomationClient) {
    HandlerDialog& plain = MakeWithMenus();
    plain.ShowWindow(SW_SHOW);
    Command(plain, cmd::kExit);
    EXPECT_FALSE(IsWindowVisible(plain.m_hWnd));
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);

    HandlerDialog& held = MakeWithMenus();
    const ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    const ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(sink.Get(), &cookie), S_OK);
    held.m_automationProxy = proxy.Get();
    held.m_appEventQueue.RegisterAutomationObject(proxy.Get());
    held.ShowWindow(SW_SHOW);
    Command(held, cmd::kExit);
    EXPECT_FALSE(IsWindowVisible(held.m_hWnd));
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    ASSERT_EQ(sink->Calls().size(), 1u);
    EXPECT_EQ(sink->Calls()[0].id, kDispidOnClose);
    held.m_appEventQueue.RegisterAutomationObject(nullptr);
    held.m_automationProxy = nullptr;
}

TEST_F(MenuCommandsTest, PresentationsAreChosenWithTheirOwnExtension) {
    HandlerDialog& dialog = MakeWithMenus();
    const std::filesystem::path path = folder_.path() / "show.HPres";
    haldor::ui::testing::TakeShownFileDialogs();
    haldor::ui::testing::ScriptFileDialogAnswer({true, {path.u16string()}});
    Command(dialog, cmd::kSavePresentation);
    haldor::ui::testing::ScriptFileDialogAnswer({false, {}});
    Command(dialog, cmd::kLoadPresentation);

    const std::vector<haldor::ui::FileDialogRequest> shown =
        haldor::ui::testing::TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, haldor::ui::FileDialogKind::kSave);
    EXPECT_EQ(shown[1].kind, haldor::ui::FileDialogKind::kOpen);
    for (const haldor::ui::FileDialogRequest& request : shown) {
        EXPECT_EQ(request.owner, dialog.m_hWnd);
        EXPECT_EQ(request.defaultExtension, u"HPres");
        EXPECT_EQ(request.filter, std::u16string(u"Haldor presentations\0*.HPres\0", 29));
    }
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The menu's About opens the about box, which writes into its picture the version that the
// "version" key reads; its close area ends it.
TEST_F(MenuCommandsTest, AboutShowsTheVersionTheVersionKeyReads) {
    HandlerDialog& dialog = MakeWithMenus();
    BSTR version = nullptr;
    ASSERT_EQ(dialog.GetProperty(u"version", &version, 255), S_OK);
    const std::u16string versionText = version != nullptr ? version : u"";
    SysFreeString(version);
    ASSERT_FALSE(versionText.empty());

    bool isAbout = false;
    std::u16string written;
    int versionPixels = 0;
    ScriptModalStep([&](CDialog& running) {
        auto* about = dynamic_cast<CAboutDlg*>(&running);
        isAbout = about != nullptr && about->m_mainDialog == &dialog;
        written = CAboutDlg::VersionText().GetString();
        haldor::ui::testing::WindowSurfaceSnapshot shown;
        ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(running.m_hWnd, shown));
        for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
            versionPixels += (shown.pixels[i] & 0xFFFFFFu) == 0x4D4D4Du ? 1 : 0;
        }
        POINT close{190, 233};
        running.ClientToScreen(&close);
        haldor::ui::testing::InjectPointer(haldor::ui::testing::PointerAction::kMove, close);
        haldor::ui::testing::InjectPointer(haldor::ui::testing::PointerAction::kLeftDown, close);
    });
    Command(dialog, cmd::kAbout);
    EXPECT_TRUE(isAbout);
    EXPECT_EQ(written, u"Version " + versionText);
    EXPECT_GT(versionPixels, 20);
}

// The prompts take the main dialog's skin colours.
TEST_F(MenuCommandsTest, TheSizePromptPaintsInTheMainDialogsSkin) {
    HandlerDialog& dialog = MakeWithMenus();
    COLORREF dialogColour = CLR_INVALID;
    ScriptModalStep([&](CDialog& running) {
        HDC dc = GetDC(nullptr);
        const LRESULT brush = running.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(running.m_hWnd));
        ReleaseDC(nullptr, dc);
        dialogColour = haldor::mfc::testing::BrushColour(reinterpret_cast<HBRUSH>(brush));
        PressButton(running.m_hWnd, IDCANCEL);
    });
    Command(dialog, cmd::kCustomResolution);
    const HBRUSH skin = dialog.SkinCtlColor(nullptr, nullptr, nullptr, CTLCOLOR_DLG);
    EXPECT_NE(dialogColour, CLR_INVALID);
    EXPECT_EQ(dialogColour, haldor::mfc::testing::BrushColour(skin));
}

TEST_F(MenuCommandsTest, PagesAndTheGuideOpenThroughTheShell) {
    HandlerDialog& dialog = MakeWithMenus();
    haldor::ui::testing::TakeShellExecuteRequests();
    Command(dialog, cmd::kContents);
    Command(dialog, cmd::kBuyTransitions);
    Command(dialog, cmd::kUpdate);
    const std::vector<haldor::ui::testing::ShellExecuteRequest> requests =
        haldor::ui::testing::TakeShellExecuteRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].file, u"\"" + GetExecutableFolder() + u"\\Haldor\\Haldor.pdf\"");
    for (const auto& request : requests) {
        EXPECT_EQ(request.verb, u"open");
        EXPECT_EQ(request.show, SW_SHOWNORMAL);
    }
    EXPECT_NE(requests[1].file, requests[2].file);
}

}  // namespace
