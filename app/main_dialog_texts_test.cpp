// The running dialog's control texts and global script windows: what the initialisation sets up,
// what a later run changes, and the pages the script windows load.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/tool_tip_control_test_support.h"
#include "common/globals/global_objects.h"
#include "devices/control_dlg.h"
#include "dialogs/props_dlg.h"
#include "engines/audio/audio_engine.h"
#include "engines/companions/companions.h"
#include "engines/render/render_engine.h"
#include "htmlui/control_html_dlg.h"
#include "platform/clock/clock_testing.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "scenes/video_dlg.h"

namespace {

class MainDialogTextsTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        RegisterPreviewDialogTemplates();
        RegisterHaldorDialogTemplates();
        dialog = Construct();
        ASSERT_EQ(result, kUntouched);
    }
    void TearDown() override {
        dialog.reset();
        haldor::ui::testing::PumpUntilIdle();
        MainDialogTest::TearDown();
    }

    // The dialog's window, made as start-up makes it (which runs the initialisation).
    void Open() {
        ASSERT_TRUE(dialog->Create(kMainDialogTemplate, nullptr));
        ASSERT_EQ(dialog->m_initializationResult, S_OK);
    }

    // Gives every view's scene panel a control 1035 and its control dialog a control 2000.
    void AttachControls() {
        for (const auto& view : dialog->m_views) {
            auto& button = panelButtons.emplace_back(std::make_unique<RecordingToolTipControl>());
            view->m_scenePanel->m_toolTipControls[1035] = button.get();
            auto& control =
                dialogControls.emplace_back(std::make_unique<RecordingToolTipControl>());
            ASSERT_NE(view->m_videoDlg->m_controlDlg, nullptr);
            view->m_videoDlg->m_controlDlg->m_toolTipControls[2000] = control.get();
        }
    }

    // A global script whose window carries `name`, as the script's entry gives it.
    ComPtr<CGlobalScriptContext> AddScript(const CString& name, const CString& configuration) {
        ComPtr<CGlobalScriptContext> script;
        EXPECT_EQ(CreateGlobalScriptContext(script.GetAddressOf()), S_OK);
        script->ScriptWindow().m_groupName = name;
        script->SetConfiguration(configuration);
        dialog->m_globalScripts[name] = script;
        return script;
    }

    GlobalObjectsScope globals_;
    haldor::ManualClock clock{10000};
    std::unique_ptr<CHaldorDlg> dialog;
    std::vector<std::unique_ptr<RecordingToolTipControl>> panelButtons;
    std::vector<std::unique_ptr<RecordingToolTipControl>> dialogControls;
};

TEST_F(MainDialogTextsTest, TheTextsReachEveryViewsPanelControlDialogAndMenu) {
    Open();
    AttachControls();
    dialog->m_tooltipsText =
        u"<tips><props><ctrl id=\"1035\" label=\"Settings\" text=\"Settings tip\"/></props>"
        u"<controls><ctrl id=\"2000\" text=\"Camera tip\"/></controls>"
        u"<menu_add><ctrl id=\"AddCamera\" label=\"Webcam\"/></menu_add></tips>";
    dialog->ApplyControlTexts();

    ASSERT_EQ(dialog->m_views.size(), 2u);
    for (size_t i = 0; i < dialog->m_views.size(); ++i) {
        EXPECT_EQ(panelButtons[i]->Caption(), u"Settings") << i;
        EXPECT_EQ(panelButtons[i]->LastTip(), u"Settings tip");
        EXPECT_EQ(dialogControls[i]->LastTip(), u"Camera tip");
        EXPECT_EQ(dialogControls[i]->Caption(), u"old");
        // Each control registers in its own dialog's tooltip control.
        const CHaldorView& view = *dialog->m_views[i];
        EXPECT_EQ(panelButtons[i]->tips.back().tooltip, &view.m_scenePanel->m_toolTip);
        EXPECT_EQ(dialogControls[i]->tips.back().tooltip,
                  &view.m_videoDlg->m_controlDlg->m_toolTip);
        EXPECT_EQ(dialog->m_views[i]->m_addSourceMenuTexts,
                  (std::map<CString, CString>{{u"AddCamera", u"Webcam"}}));
    }
}

TEST_F(MainDialogTextsTest, SettingsReplaceTheResourcePathsAndRespathIsAlwaysThere) {
    struct Case {
        const char16_t* settings;
        std::map<CString, CString> expected;
    };
    const Case cases[] = {
        {u"<ctrl id=\"respath\" label=\"/srv/pages\"/>", {{u"respath", u"/srv/pages"}}},
        {u"<ctrl id=\"skin\" label=\"dark\"/>", {{u"respath", u""}, {u"skin", u"dark"}}},
        {u"", {{u"respath", u""}}},
    };
    Open();
    for (const Case& c : cases) {
        dialog->m_resourcePaths = {{u"respath", u"/old"}, {u"stale", u"x"}};
        dialog->m_tooltipsText = CString(u"<tips><settings>") + c.settings + u"</settings></tips>";
        dialog->ApplyControlTexts();
        EXPECT_EQ(dialog->m_resourcePaths, c.expected) << (&c - cases);
    }
}

TEST_F(MainDialogTextsTest, TextThatIsNoXmlRemovesTheTipsAndChangesNothingElse) {
    Open();
    AttachControls();
    dialog->m_tooltipsText =
        u"<tips><props><ctrl id=\"1035\" label=\"Settings\" text=\"tip\"/></props>"
        u"<menu_add><ctrl id=\"AddFile\" label=\"Media\"/></menu_add>"
        u"<settings><ctrl id=\"respath\" label=\"/srv\"/></settings></tips>";
    dialog->ApplyControlTexts();

    dialog->m_tooltipsText = u"Settings, please";
    dialog->ApplyControlTexts();
    for (size_t i = 0; i < dialog->m_views.size(); ++i) {
        EXPECT_EQ(panelButtons[i]->LastTip(), u"");
        EXPECT_EQ(dialogControls[i]->LastTip(), u"");
        EXPECT_EQ(panelButtons[i]->Caption(), u"Settings");
        EXPECT_EQ(dialog->m_views[i]->m_addSourceMenuTexts.at(u"AddFile"), u"Media");
    }
    EXPECT_EQ(dialog->m_resourcePaths, (std::map<CString, CString>{{u"respath", u"/srv"}}));
}

TEST_F(MainDialogTextsTest, WithoutItsWindowTheDialogAppliesNothing) {
    dialog->m_tooltipsText = u"<tips><settings><ctrl id=\"a\" label=\"b\"/></settings></tips>";
    dialog->m_resourcePaths = {{u"x", u"y"}};
    dialog->ApplyControlTexts();
    EXPECT_EQ(dialog->m_resourcePaths, (std::map<CString, CString>{{u"x", u"y"}}));
}

// The initialisation applies the texts a page gave before the window was made.
TEST_F(MainDialogTextsTest, TheInitialisationAppliesTheTexts) {
    dialog->m_tooltipsText =
        u"<tips><menu_add><ctrl id=\"AddLive\" label=\"Stream\"/></menu_add></tips>";
    Open();
    for (const auto& view : dialog->m_views) {
        EXPECT_EQ(view->m_addSourceMenuTexts.at(u"AddLive"), u"Stream");
    }
    EXPECT_EQ(dialog->m_resourcePaths, (std::map<CString, CString>{{u"respath", u""}}));
}

TEST_F(MainDialogTextsTest, AScriptSetUpBeforeTheWindowGetsItsWindowFromTheInitialisation) {
    const ComPtr<CGlobalScriptContext> script = AddScript(u"overlay", u"https://pages.test/a");
    dialog->m_globalScriptParams[u"overlay"] = u"<params permission=\"20\"/>";
    CControlHtmlDlg& window = script->ScriptWindow();

    dialog->SetupScriptWindow(script.Get());
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(window.m_page.IsEmpty());

    Open();
    ASSERT_NE(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(GetParent(window.m_hWnd), dialog->m_hWnd);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window.m_hWnd, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_BORDER | WS_SYSMENU | WS_VISIBLE), 0u);
    EXPECT_NE(style & WS_CHILD, 0u);
    EXPECT_EQ(window.m_trustLevel, 20u);
    EXPECT_EQ(window.m_parameterText, u"<params permission=\"20\"/>");
    EXPECT_EQ(window.m_page, u"https://pages.test/a");
    EXPECT_TRUE(window.m_baseUrl.IsEmpty());
}

TEST_F(MainDialogTextsTest, ASecondSetUpOnlyReloadsThePage) {
    const ComPtr<CGlobalScriptContext> script = AddScript(u"overlay", u"https://pages.test/a");
    dialog->m_globalScriptParams[u"overlay"] = u"<params permission=\"20\"/>";
    Open();
    CControlHtmlDlg& window = script->ScriptWindow();
    const HWND first = window.m_hWnd;

    dialog->m_globalScriptParams[u"overlay"] = u"<params permission=\"30\"/>";
    script->SetConfiguration(u"https://pages.test/b");
    dialog->SetupScriptWindow(script.Get());
    EXPECT_EQ(window.m_hWnd, first);
    EXPECT_EQ(window.m_page, u"https://pages.test/b");
    // Parameters are read when the window is made.
    EXPECT_EQ(window.m_trustLevel, 20u);

    // An empty configuration loads nothing.
    script->SetConfiguration(u"");
    dialog->SetupScriptWindow(script.Get());
    EXPECT_EQ(window.m_page, u"https://pages.test/b");
    dialog->SetupScriptWindow(nullptr);
}

TEST_F(MainDialogTextsTest, ThePermissionParameterGivesTheTrustLevelWithinItsRange) {
    struct Case {
        const char16_t* parameters;
        UINT level;
    };
    const Case cases[] = {
        {u"<params permission=\"20\"/>", 20},
        // Without a grant a script runs at the lowest level: its page may come from anywhere.
        {u"<params/>", 0},
        {u"not xml", 0},
        {u"", 0},
        {u"<params permission=\"\"/>", 0},
        {u"<params permission=\"12abc\"/>", 12},
        {u"<params permission=\"-1\"/>", 0},
        {u"<params permission=\"1000\"/>", 255},
    };
    int index = 0;
    for (const Case& c : cases) {
        CString name;
        name.Format(u"script%d", index++);
        AddScript(name, u"");
        dialog->m_globalScriptParams[name] = c.parameters;
    }
    Open();
    index = 0;
    for (const Case& c : cases) {
        CString name;
        name.Format(u"script%d", index++);
        EXPECT_EQ(dialog->m_globalScripts.at(name)->ScriptWindow().m_trustLevel, c.level)
            << (&c - cases);
    }
}

// "html:" names a page the page stores hold: markup gets the loopback host as its base.
TEST_F(MainDialogTextsTest, AContentNameLoadsTheStoredPage) {
    const ComPtr<CGlobalScriptContext> markup = AddScript(u"a", u"html:ticker");
    const ComPtr<CGlobalScriptContext> served = AddScript(u"b", u"html:clock");
    dialog->m_htmlContent[u"ticker"] = u"<html>ticker</html>";
    dialog->m_htmlContent[u"clock"] = u"<html>clock</html>";
    dialog->m_htmlUrls[u"clock"] = u"https://served.test/clock";
    Open();

    EXPECT_EQ(markup->ScriptWindow().m_page, u"<html>ticker</html>");
    EXPECT_EQ(markup->ScriptWindow().m_baseUrl, kLoopbackPageAddress);
    EXPECT_EQ(served->ScriptWindow().m_page, u"https://served.test/clock");
    EXPECT_TRUE(served->ScriptWindow().m_baseUrl.IsEmpty());
}

// The keys reach a running script's window: its handle, and its removal, which takes the
// window down with the script.
TEST_F(MainDialogTextsTest, RemovingAScriptTakesItsWindowDown) {
    Open();
    ASSERT_EQ(dialog->SetProperty(u"globalscriptparams:Clock", u"<p permission=\"20\"/>", 255),
              S_OK);
    ASSERT_EQ(dialog->SetProperty(u"globalscript:Clock", u"https://pages.test/clock", 255), S_OK);
    const HWND window = dialog->m_globalScripts.at(u"Clock")->ScriptWindow().GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dialog->m_globalScripts.at(u"Clock")->ScriptWindow().m_trustLevel, 20u);
    EXPECT_EQ(dialog->m_globalScripts.at(u"Clock")->ScriptWindow().m_page,
              u"https://pages.test/clock");

    BSTR handle = nullptr;
    ASSERT_EQ(dialog->GetProperty(u"globalscriptwnd:Clock", &handle, 255), S_OK);
    CString expected;
    expected.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<std::intptr_t>(window)));
    EXPECT_EQ(CString(handle), expected);
    SysFreeString(handle);

    dialog->RemoveGlobalScript(u"clock");  // names compare exactly
    EXPECT_TRUE(IsWindow(window));
    dialog->RemoveGlobalScript(u"Clock");
    EXPECT_TRUE(dialog->m_globalScripts.empty());
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
