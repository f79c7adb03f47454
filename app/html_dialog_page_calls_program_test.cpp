// End to end: the program starts with its shell page, and that page, in the program's own shell
// dialog over the running main dialog, calls one page function of each family and reads the
// answers as a page would.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/companion_registration.h"
#include "app/haldor_app.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "common/globals/global_objects.h"
#include "common/xml/serialize_node_testing.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine_testing.h"
#include "htmlui/control_html_dlg.h"
#include "platform/module/executable_folder.h"
#include "platform/text/convert.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"

namespace {

using browser_testing::PageCallOutcome;
using browser_testing::PageValue;

class ShellPageCallsProgramTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        std::string catalogueError;
        ASSERT_EQ(RegisterCompanionComponents(&catalogueError), S_OK);
        haldor::ui::testing::TakeShellExecuteRequests();
        // The shell page is a file of the program's folder: one of the program's own pages.
        browser_testing::InstallPage(Utf8ToUtf16(folder_.path().string()) + u"\\shell.html", page);
        const std::string name = Narrow(CString(GetExecutableFileName().c_str())) + ".config";
        std::ofstream(folder_.path() / name)
            << "<configuration><appSettings><param key=\"registry\" value=\"-\"/>"
               "<param key=\"startuphtml\" value=\"shell.html\"/></appSettings>"
               "</configuration>";
        std::ofstream(folder_.path() / "notes.txt") << "abc";
    }
    void TearDown() override {
        media_graph_testing::ResetMediaGraphHooks();
        SetRenderEngineJournal(true);
        MainDialogTest::TearDown();
    }

    PageCallOutcome Call(const std::u16string& name, std::vector<PageValue> arguments = {}) {
        return page->CallHostHere(name, std::move(arguments), u"");
    }
    std::vector<std::u16string> Scripts() const {
        return browser_testing::Inspect(app.m_shellDialog->Browser())->frames[u""].scripts;
    }
    // The answer the page's main frame got for asynchronous call `id`.
    bool Answered(LONG id, const std::u16string& value) {
        const std::u16string expected =
            u"OnAsyncCallback(" + Utf8ToUtf16(std::to_string(id)) + u", " + value + u");";
        return haldor::ui::testing::PumpUntil([&] {
            const std::vector<std::u16string> scripts = Scripts();
            return std::find(scripts.begin(), scripts.end(), expected) != scripts.end();
        });
    }

    GlobalObjectsScope globals;
    std::shared_ptr<browser_testing::TestPage> page = std::make_shared<browser_testing::TestPage>();
    CHaldorApp app;
};

TEST_F(ShellPageCallsProgramTest, TheShellPageReachesEachFamily) {
    app.SetCommandLineArguments({});
    app.InitInstance();
    ASSERT_NE(app.m_shellDialog, nullptr);
    ASSERT_NE(app.m_shellDialog->Browser(), nullptr);

    // Windows and dialogs.
    EXPECT_EQ(Call(u"GetZorvicWindowType").result, PageValue::Text(u"shell"));
    EXPECT_EQ(Call(u"SetDialogResult", {PageValue::Text(u"ok")}).result.type, VT_BOOL);
    EXPECT_EQ(app.m_shellDialog->DialogResult(), CString(u"ok"));
    // Views.
    EXPECT_EQ(Call(u"SaveScenes").status, S_OK);
    // Files and media: the program's own page reads a file; a missing movie has no size.
    const std::u16string notes = Utf8ToUtf16((folder_.path() / "notes.txt").string());
    EXPECT_EQ(Call(u"GetFileContent", {PageValue::Text(notes)}).result, PageValue::Text(u"YWJj"));
    EXPECT_EQ(Call(u"GetSwfSize", {PageValue::Text(notes + u".swf")}).result.type, VT_NULL);
    // The screen and the pointer.
    ASSERT_EQ(Call(u"SetCursorPos", {PageValue::Text(u"12"), PageValue::Text(u"34")}).status, S_OK);
    EXPECT_EQ(Call(u"GetCursorPos").result, PageValue::Text(u"12,34"));
    // Menus, answered later with the id chosen.
    haldor::ui::testing::ScriptMenuChoice(1);
    const PageCallOutcome menu =
        Call(u"TrackPopupMenu", {PageValue::Text(u"<menu><item id='77' text='Go'/></menu>")});
    ASSERT_EQ(menu.status, S_OK);
    EXPECT_TRUE(Answered(menu.result.number, u"77"));
    // The system: the web browser opens web addresses only.
    EXPECT_EQ(Call(u"OpenUrl", {PageValue::Text(u"ftp://a.test/")}).result.number, 0);
    EXPECT_EQ(Call(u"OpenUrl", {PageValue::Text(u"https://a.test/")}).result.number, -1);
    EXPECT_EQ(haldor::ui::testing::TakeShellExecuteRequests().size(), 1u);
    // The browser component: a cookie through the application's manager.
    EXPECT_EQ(Call(u"CookieSet", {PageValue::Text(u"https://a.test/"), PageValue::Text(u"n"),
                                  PageValue::Text(u"v")})
                  .result,
              PageValue::Number(S_OK));
    EXPECT_EQ(Call(u"DragDropWrapperIsEnabled").result, PageValue::Number(0));

    app.ExitInstance();
    EXPECT_EQ(app.m_shellDialog, nullptr);
}

}  // namespace
