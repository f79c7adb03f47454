// Statements the dialog passes on to the global script windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/plugins/global_script_context.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"

namespace {

constexpr const WCHAR* kScriptPage = u"https://pages.test/global.html";

class GlobalScriptBroadcastTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        RegisterHtmlDialogTemplate();
        browser_testing::InstallPage(kScriptPage, std::make_shared<browser_testing::TestPage>());
    }
    void TearDown() override {
        dialog.reset();
        BrowserComponentTest::TearDown();
    }

    // A global script under `name`; a loaded one's window is made, which gives it a browser, and
    // its page loaded.
    CControlHtmlDlg& AddScript(const WCHAR* name, bool loaded) {
        ComPtr<CGlobalScriptContext> script;
        EXPECT_EQ(CreateGlobalScriptContext(script.GetAddressOf()), S_OK);
        CControlHtmlDlg& window = script->ScriptWindow();
        if (loaded) {
            EXPECT_TRUE(window.Create(kControlHtmlDlgTemplate));
            window.SetPage(kScriptPage, u"");
            // The wait dispatches the messages the load needs; only a broken load lasts it out.
            EXPECT_EQ(window.NavigateAndWait(60000), S_OK);
        }
        CAutoLock lock(&dialog->m_scriptLock);
        dialog->m_globalScripts[name] = script;
        return window;
    }

    static std::vector<std::u16string> ScriptsRunIn(CControlHtmlDlg& window) {
        const auto shown = browser_testing::Inspect(window.Browser());
        if (!shown || shown->frames.count(u"") == 0) {
            return {};
        }
        return shown->frames.at(u"").scripts;
    }

    std::unique_ptr<CHaldorDlg> dialog = std::make_unique<CHaldorDlg>();
};

TEST_F(GlobalScriptBroadcastTest, EveryScriptWindowWithABrowserRunsTheStatement) {
    CControlHtmlDlg& first = AddScript(u"first", true);
    CControlHtmlDlg& unloaded = AddScript(u"unloaded", false);
    CControlHtmlDlg& second = AddScript(u"second", true);

    dialog->BroadcastToGlobalScripts(u"AppOnSceneLoad(1);");
    EXPECT_EQ(ScriptsRunIn(first), std::vector<std::u16string>{u"AppOnSceneLoad(1);"});
    EXPECT_EQ(ScriptsRunIn(second), std::vector<std::u16string>{u"AppOnSceneLoad(1);"});
    EXPECT_EQ(unloaded.Browser(), nullptr);

    // Nothing for a null statement.
    dialog->BroadcastToGlobalScripts(nullptr);
    EXPECT_EQ(ScriptsRunIn(first).size(), 1u);
}

}  // namespace
