#include "app/haldor_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config_test_support.h"
#include "app/companion_registration.h"
#include "app/game_source_hook_library.h"
#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/script_dll_property_bag_reg.h"
#include "common/globals/global_objects.h"
#include "common/util/string_cipher.h"
#include "common/xml/serialize_node_testing.h"
#include "control/plugins/dll_grant_token.h"
#include "control/plugins/plugin_signers.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/gamehook/game_source_hook_testing.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_testing.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call_cipher.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/process_token_testing.h"
#include "platform/kernel/system_version_testing.h"
#include "platform/kernel/threads.h"
#include "platform/module/executable_folder.h"
#include "platform/registry/registry.h"
#include "platform/text/convert.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/window_position.h"

namespace {

// Start-up over a fresh per-user folder, runtime folder and executable folder, with the
// configuration file beside the executable and the companions registered as the program does.
class HaldorAppTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        std::string catalogueError;
        ASSERT_EQ(RegisterCompanionComponents(&catalogueError), S_OK);
        haldor::ui::testing::TakeShellExecuteRequests();
    }
    void TearDown() override {
        haldor::kernel::testing::SetProcessAdministratorOverride(std::nullopt);
        haldor::kernel::testing::ResetSystemVersion();
        haldor::ui::testing::SetShellExecuteExStarts(false);
        // The program's registration chose real encoding and engines without journals; later
        // tests keep the journals.
        media_graph_testing::ResetMediaGraphHooks();
        SetRenderEngineJournal(true);
        MainDialogTest::TearDown();
    }

    void WriteConfiguration(const std::string& parameters) {
        const std::string name = Narrow(CString(GetExecutableFileName().c_str())) + ".config";
        std::ofstream(folder_.path() / name)
            << "<configuration><appSettings>" << parameters << "</appSettings></configuration>";
    }

    // Runs start-up with `arguments`; the shut-down is the caller's.
    BOOL Start(std::vector<CString> arguments) {
        app_.SetCommandLineArguments(std::move(arguments));
        return app_.InitInstance();
    }

    GlobalObjectsScope globals_;
    CHaldorApp app_;
};

// One application setting as the configuration file holds it, in UTF-8.
std::string ConfigFileParameter(const char* key, const char* value) {
    return Utf16ToUtf8(ConfigParameterXml(Utf8ToUtf16(key), Utf8ToUtf16(value)));
}

bool ClassesRootHas(const WCHAR* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

TEST_F(HaldorAppTest, EarlyEndsReportWhyAndShutDownCleanly) {
    struct Case {
        const char* name;
        std::string parameters;
        std::vector<CString> arguments;
        BOOL result;
        CHaldorApp::StartupOutcome outcome;
        bool dialogMade;
    };
    using Outcome = CHaldorApp::StartupOutcome;
    const Case cases[] = {
        {"Embedding", "", {u"-Embedding"}, TRUE, Outcome::Running, false},
        {"Regserver", "", {u"/Regserver"}, FALSE, Outcome::Finished, false},
        {"Unregserver", "", {u"/Unregserver"}, FALSE, Outcome::Finished, false},
        {"plain mode",
         ConfigFileParameter("registry", "-"),
         {u"-no-htmlindex"},
         TRUE,
         Outcome::Running,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteConfiguration(c.parameters);
        CHaldorApp app;
        app.SetCommandLineArguments(c.arguments);
        EXPECT_EQ(app.InitInstance(), c.result);
        EXPECT_EQ(app.Outcome(), c.outcome);
        EXPECT_EQ(app.m_mainDialog != nullptr, c.dialogMade);
        if (c.outcome == Outcome::Failed) {
            EXPECT_FALSE(app.FailureMessage().IsEmpty());
        }
        app.ExitInstance();
        EXPECT_EQ(app.m_mainDialog, nullptr);
        EXPECT_EQ(app.GetMainWnd(), nullptr);
    }
}

TEST_F(HaldorAppTest, DialogThatCannotBeBuiltEndsStartUpAndIsDeletedAtShutDown) {
    // Without its runtime folder the dialog cannot take its instance number.
    std::filesystem::remove_all(RuntimeFolder());
    WriteConfiguration(ConfigFileParameter("registry", "-"));
    EXPECT_FALSE(Start({u"-no-htmlindex"}));
    EXPECT_EQ(app_.Outcome(), CHaldorApp::StartupOutcome::Failed);
    EXPECT_NE(app_.FailureMessage().Find(u"main dialog"), -1);
    EXPECT_NE(app_.m_mainDialog, nullptr);  // kept, so that the shut-down deletes it
    EXPECT_EQ(app_.m_shellDialog, nullptr);
    app_.ExitInstance();
    EXPECT_EQ(app_.m_mainDialog, nullptr);
}

TEST_F(HaldorAppTest, RegistrationWritesAndRemovesTheServerKeys) {
    WriteConfiguration("");
    {
        CHaldorApp app;
        app.SetCommandLineArguments({u"/Regserver"});
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
    }
    EXPECT_TRUE(ClassesRootHas(u"AppID\\Haldor.EXE"));
    {
        CHaldorApp app;
        app.SetCommandLineArguments({u"/Unregserver"});
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
    }
    EXPECT_FALSE(ClassesRootHas(u"AppID\\Haldor.EXE"));
}

TEST_F(HaldorAppTest, NoRegistryMarkReachesTheDialogsOptionWord) {
    WriteConfiguration(ConfigFileParameter("registry", "-") +
                       "<uicolors MainDlg=\"255\" volch=\"7\"/>");
    ASSERT_TRUE(Start({u"-no-htmlindex"}));
    ASSERT_NE(app_.m_mainDialog, nullptr);
    EXPECT_NE(app_.m_mainDialog->m_optionWord & kOptionNoRegistry, 0u);
    // The configuration's colours reach the skin; the others keep their defaults.
    EXPECT_EQ(app_.m_mainDialog->m_skinColours.mainDialog, 0x0000FFu);
    EXPECT_EQ(app_.m_mainDialog->m_skinColours.volumeChannel, 7u);
    EXPECT_EQ(app_.m_mainDialog->m_skinColours.background, 0x353535u);
    EXPECT_EQ(app_.GetMainWnd(), app_.m_mainDialog);
    EXPECT_TRUE(IsWindowVisible(app_.m_mainDialog->GetSafeHwnd()));
    // The graph controls and the default sound device the program starts with.
    const CSettings& settings = app_.m_mainDialog->m_settings;
    EXPECT_EQ(settings.m_graphControl,
              u"<graphcontrol debuggraph=\"1\" log=\"1\" denysourcefilters=\"0\" />");
    EXPECT_EQ(settings.m_audioGraphControl, u"<graphcontrol debuggraph=\"1\" log=\"1\" />");
    EXPECT_EQ(
        settings.m_soundDeviceConfigurations[0],
        u"<audio wasapi=\"default\" DirectSound=\"{00000000-0000-0000-0000-000000000000}\" />");
    app_.ExitInstance();
}

TEST_F(HaldorAppTest, ShellIsTheMainWindowWithTheSettingsOfTheParameters) {
    const struct {
        const char* initialSize;
        LONG width, height;
    } cases[] = {{"800,600", 800, 600}, {"0,5", 640, 360}, {"7", 640, 360}, {"1,2,3", 640, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initialSize);
        // The shell's placement is tracked: each case starts without one kept by the last.
        std::filesystem::remove(folder_.path() /
                                (Narrow(CString(GetExecutableFileName().c_str())) + ".wp.config"));
        WriteConfiguration(ConfigFileParameter("registry", "-") +
                           ConfigFileParameter("index_initsize", c.initialSize) +
                           ConfigFileParameter("startuphtml", "pages/start.html") +
                           ConfigFileParameter("index_timeout", "1500") +
                           ConfigFileParameter("index_title", "Studio") +
                           ConfigFileParameter("index_minsize", c.initialSize) +
                           ConfigFileParameter("index_track", "1") +
                           ConfigFileParameter("index_bkgnd", "255"));
        CHaldorApp app;
        app.SetCommandLineArguments({});
        // Whether the host context can be made is the shell page's own concern; everything
        // before it is set either way.
        app.InitInstance();
        ASSERT_NE(app.m_shellDialog, nullptr);
        EXPECT_EQ(app.GetMainWnd(), app.m_shellDialog);
        EXPECT_TRUE(app.m_shellDialog->m_closeEndsProgram);
        EXPECT_TRUE(app.m_shellDialog->m_closeWithoutAsking);
        EXPECT_TRUE(app.m_shellDialog->m_modal);
        EXPECT_EQ(app.m_shellDialog->m_page, app.m_moduleFolder + u"\\pages/start.html");
        EXPECT_EQ(app.m_shellDialog->m_firstLoadTimeout, 1500u);
        EXPECT_EQ(app.m_shellDialog->m_windowName, u"index");
        EXPECT_TRUE(app.m_shellDialog->m_trackPlacement);
        EXPECT_EQ(app.m_shellDialog->m_backgroundColour, 255u);
        // The minimum size follows the same reading as the initial size; none keeps 0 by 0.
        const bool sized = c.width == 800;
        EXPECT_EQ(app.m_shellDialog->m_minimumSize.Get().cx, sized ? 800 : 0);
        EXPECT_EQ(app.m_shellDialog->m_minimumSize.Get().cy, sized ? 600 : 0);
        ASSERT_NE(app.m_shellDialog->GetSafeHwnd(), nullptr);
        CString title;
        app.m_shellDialog->GetWindowText(title);
        EXPECT_EQ(title, u"Studio");
        RECT rect{};
        app.m_shellDialog->GetWindowRect(&rect);
        EXPECT_EQ(rect.right - rect.left, c.width);
        EXPECT_EQ(rect.bottom - rect.top, c.height);
        EXPECT_FALSE(IsWindowVisible(app.m_mainDialog->GetSafeHwnd()));
        // The notification queue's page calls reach the shell page.
        ICefBrowser* shellBrowser = app.m_shellDialog->Browser();
        ASSERT_NE(shellBrowser, nullptr);
        app.m_mainDialog->m_appEventQueue.PostAppOnEvent(u"started", u"x", nullptr);
        const std::vector<std::u16string> scripts =
            browser_testing::Inspect(shellBrowser)->frames[u""].scripts;
        EXPECT_NE(std::find(scripts.begin(), scripts.end(), u"AppOnEvent('started', 'x', '');"),
                  scripts.end());
        app.ExitInstance();
        EXPECT_EQ(app.m_shellDialog, nullptr);
    }
}

TEST_F(HaldorAppTest, SystemVersionSetsTheWindowsFlags) {
    const struct {
        DWORD major, minor;
        int windows8, windows10;
    } cases[] = {{6, 1, 0, 0}, {6, 2, 1, 0}, {10, 0, 1, 1}};
    WriteConfiguration("");
    for (const auto& c : cases) {
        haldor::kernel::testing::SetSystemVersion(c.major, c.minor, 2);
        CHaldorApp app;
        app.SetCommandLineArguments({u"/Regserver"});
        app.InitInstance();
        EXPECT_EQ(app.m_windows8, c.windows8) << c.major << "." << c.minor;
        EXPECT_EQ(app.m_windows10, c.windows10) << c.major << "." << c.minor;
        app.ExitInstance();
    }
}

TEST_F(HaldorAppTest, SecondInstanceIsRefusedAndActivatesTheFirstsWindow) {
    HANDLE other = CreateMutexW(nullptr, TRUE, u"haldor-test-single");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(RegisterShellWindowClass());
    HWND first = CreateWindowExW(0, kShellWindowClass, u"Studio", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(IsWindowVisible(first));

    WriteConfiguration(ConfigFileParameter("singleinstance", "haldor-test-single") +
                       ConfigFileParameter("index_title", "Studio"));
    EXPECT_FALSE(Start({}));
    EXPECT_EQ(app_.Outcome(), CHaldorApp::StartupOutcome::AnotherInstance);
    EXPECT_EQ(app_.m_mainDialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(first));
    app_.ExitInstance();
    DestroyWindow(first);
    ReleaseMutex(other);
    CloseHandle(other);
}

TEST_F(HaldorAppTest, EmptySingleInstanceNameChecksNothing) {
    HANDLE other = CreateMutexW(nullptr, TRUE, u"");
    WriteConfiguration(ConfigFileParameter("singleinstance", "") +
                       ConfigFileParameter("registry", "-"));
    EXPECT_TRUE(Start({u"-no-htmlindex"}));
    EXPECT_EQ(app_.m_singleInstanceMutex, nullptr);
    app_.ExitInstance();
    if (other != nullptr) {
        CloseHandle(other);
    }
}

TEST_F(HaldorAppTest, AlwaysRunAsAdminRelaunchesOnlyWithoutRights) {
    CZorvicScriptDllPropertyBagReg* bag = nullptr;
    ASSERT_EQ(CreateScriptDllPropertyBagReg(&bag), S_OK);
    ASSERT_EQ(bag->Open(u"Software\\HaldorTest\\Bag"), S_OK);
    const struct {
        const char* name;
        const WCHAR* value;
        bool administrator;
        bool launcherStarts;
        BOOL result;
        size_t launches;
    } cases[] = {
        {"asked, no rights, copy started", u"1", false, true, FALSE, 1},
        {"asked, no rights, declined", u"1", false, false, TRUE, 1},
        {"asked, rights held", u"1", true, true, TRUE, 0},
        {"not asked", u"0", false, true, TRUE, 0},
    };
    WriteConfiguration(ConfigFileParameter("dllpropreg", "Software\\HaldorTest\\Bag") +
                       ConfigFileParameter("registry", "-"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(bag->Put(u"AlwaysRunAsAdmin", c.value), S_OK);
        haldor::kernel::testing::SetProcessAdministratorOverride(c.administrator);
        haldor::ui::testing::SetShellExecuteExStarts(c.launcherStarts);
        CHaldorApp app;
        app.SetCommandLineArguments({u"-no-htmlindex"});
        EXPECT_EQ(app.InitInstance(), c.result);
        // The main dialog's first show also starts its source process; only the relaunches
        // of the program itself count here.
        std::vector<haldor::ui::testing::ShellExecuteRequest> launches;
        for (auto& request : haldor::ui::testing::TakeShellExecuteRequests()) {
            if (CString(request.file.c_str()) == app.m_modulePath) {
                launches.push_back(std::move(request));
            }
        }
        EXPECT_EQ(launches.size(), c.launches);
        if (!launches.empty()) {
            EXPECT_EQ(launches[0].verb, u"runas");
            EXPECT_EQ(CString(launches[0].file.c_str()), app.m_modulePath);
            CString expected;
            expected.Format(u"waitpid:%u:%s -no-htmlindex", GetCurrentProcessId(),
                            app.m_modulePath.GetString());
            EXPECT_EQ(CString(launches[0].parameters.c_str()), expected);
        }
        app.ExitInstance();
    }
    bag->Release();
}

// A start that cannot have its per-user folder, or whose render engine is missing, ends with
// the reason and shuts down what it made.
TEST_F(HaldorAppTest, MissingPerUserFolderOrEngineEndsStartUpWithItsReason) {
    {
        const std::filesystem::path notAFolder = folder_.path() / "home-is-a-file";
        std::ofstream(notAFolder) << "x";
        haldor::environment::testing::ScopedVariable home{"HALDOR_HOME", notAFolder.string()};
        CHaldorApp app;
        app.SetCommandLineArguments({u"-no-htmlindex"});
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.Outcome(), CHaldorApp::StartupOutcome::Failed);
        EXPECT_NE(app.FailureMessage().Find(u"per-user folder"), -1)
            << Narrow(app.FailureMessage());
        EXPECT_EQ(app.m_mainDialog, nullptr);
        app.ExitInstance();
    }
    ASSERT_TRUE(com_testing::RemoveComClass(CLSID_RenderEngine));
    EXPECT_FALSE(Start({u"-no-htmlindex"}));
    EXPECT_EQ(app_.Outcome(), CHaldorApp::StartupOutcome::Failed);
    EXPECT_NE(app_.FailureMessage().Find(u"cannot be initialised"), -1)
        << Narrow(app_.FailureMessage());
    app_.ExitInstance();
    EXPECT_EQ(app_.m_mainDialog, nullptr);
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
}

// The plug-in trust settings come from the configuration before the dialog is built; one that
// cannot be used ends start-up, naming its parameter but never its value.
TEST_F(HaldorAppTest, PluginTrustSettingsComeFromTheConfiguration) {
    // The settings are the process's: they go back to what they were whatever happens here.
    struct Restore {
        const CString tag = GetDllGrantTag();
        const haldor::plugins::PluginSignerNames names = haldor::plugins::GetPluginSignerNames();
        ~Restore() {
            SetDllGrantTag(tag.GetString());
            haldor::plugins::SetPluginSignerNames(names);
        }
    } restore;
    {
        WriteConfiguration(ConfigFileParameter("registry", "-") +
                           ConfigFileParameter("dllgranttag", "secret, too short"));
        CHaldorApp app;
        app.SetCommandLineArguments({u"-no-htmlindex"});
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.Outcome(), CHaldorApp::StartupOutcome::Failed);
        EXPECT_NE(app.FailureMessage().Find(u"\"dllgranttag\""), -1)
            << Narrow(app.FailureMessage());
        EXPECT_EQ(app.FailureMessage().Find(u"secret"), -1) << Narrow(app.FailureMessage());
        EXPECT_EQ(app.m_mainDialog, nullptr);
        EXPECT_EQ(GetDllGrantTag(), restore.tag);
        app.ExitInstance();
    }
    const char* const otherTag = "Another tag, 29 characters...";
    WriteConfiguration(ConfigFileParameter("registry", "-") +
                       ConfigFileParameter("dllgranttag", otherTag) +
                       ConfigFileParameter("dllsigner_maker", "Own Studio"));
    EXPECT_TRUE(Start({u"-no-htmlindex"}));
    EXPECT_NE(app_.m_mainDialog, nullptr);
    EXPECT_EQ(GetDllGrantTag(), CString(otherTag));
    EXPECT_EQ(haldor::plugins::GetPluginSignerNames().maker, u"Own Studio");
    EXPECT_EQ(haldor::plugins::GetPluginSignerNames().authority, restore.names.authority);
    app_.ExitInstance();
}

// The cipher settings come from the configuration too, and one that cannot be used ends
// start-up the same way.
TEST_F(HaldorAppTest, CipherSettingsComeFromTheConfiguration) {
    struct Restore {
        const CString keyPiece = GetStringCipherKeyPiece();
        const CString tag = GetHtmlDialogCipherTag();
        ~Restore() {
            SetStringCipherKeyPiece(keyPiece.GetString());
            SetHtmlDialogCipherTag(tag.GetString());
        }
    } restore;
    {
        WriteConfiguration(ConfigFileParameter("registry", "-") +
                           ConfigFileParameter("htmlcrypttag", "secret, too short"));
        CHaldorApp app;
        app.SetCommandLineArguments({u"-no-htmlindex"});
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.Outcome(), CHaldorApp::StartupOutcome::Failed);
        EXPECT_NE(app.FailureMessage().Find(u"\"htmlcrypttag\""), -1)
            << Narrow(app.FailureMessage());
        EXPECT_EQ(app.FailureMessage().Find(u"secret"), -1) << Narrow(app.FailureMessage());
        EXPECT_EQ(GetHtmlDialogCipherTag(), restore.tag);
        app.ExitInstance();
    }
    const char* const keyPiece = "an installation's own key";
    const char* const tag = "an installation's own tag!";
    WriteConfiguration(ConfigFileParameter("registry", "-") +
                       ConfigFileParameter("cryptkeypiece", keyPiece) +
                       ConfigFileParameter("htmlcrypttag", tag));
    EXPECT_TRUE(Start({u"-no-htmlindex"}));
    EXPECT_EQ(GetStringCipherKeyPiece(), CString(keyPiece));
    EXPECT_EQ(GetHtmlDialogCipherTag(), CString(tag));
    app_.ExitInstance();
}

// With "gs" the game-source hook library beside the executable is loaded and started: the
// program is its master process, every graphics interface is initialised off, and it is
// installed afresh; the shut-down uninstalls it.
TEST_F(HaldorAppTest, TheGameSourceHookIsLoadedAndStartedWithGs) {
    std::filesystem::copy_file(HALDOR_GAME_HOOK_LIBRARY, folder_.path() / "ZorvicGameSource64.so");
    WriteConfiguration(ConfigFileParameter("registry", "-") + ConfigFileParameter("gs", "1"));
    ASSERT_TRUE(Start({u"-no-htmlindex"}));
    const GameSourceHookLibrary& library = ProcessGameSourceHookLibrary();
    EXPECT_EQ(library.state, 1);
    EXPECT_EQ(app_.m_hookInstalled, 1);
    const auto take = reinterpret_cast<GameSourceTakeJournalFunction>(
        GetProcAddress(library.module, kGameSourceTakeJournalExport));
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(TakeGameSourceHookJournal(take),
              (std::vector<std::string>{"SetMasterProcess " + std::to_string(GetCurrentProcessId()),
                                        "InitDirectX8 0", "InitDirectX9 0", "InitDirectX10 0",
                                        "InitDirectX12 0", "Uninstall", "Install"}));
    app_.ExitInstance();
    EXPECT_EQ(TakeGameSourceHookJournal(take), std::vector<std::string>{"Uninstall"});
}

}  // namespace
