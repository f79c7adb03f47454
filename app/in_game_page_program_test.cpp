// End to end: the program starts with its shell page, the page opens the in-game page
// "tovrel_demo", and an overlay client in a process of its own connects to the page's pipe,
// gets the page's newest frame at the page's size, and sends a control event and a new size,
// which the page sees.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "app/companion_registration.h"
#include "app/haldor_app.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "common/globals/global_objects.h"
#include "common/pipes/pipe_test_support.h"
#include "common/xml/serialize_node_testing.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine_testing.h"
#include "htmlui/control_html_dlg.h"
#include "platform/module/child_process_test_support.h"
#include "platform/module/executable_folder.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"
#include "special/tovrel_page.h"

namespace in_game_page_program_test {

class InGamePageProgramTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        std::string catalogueError;
        ASSERT_EQ(RegisterCompanionComponents(&catalogueError), S_OK);
        // The shell page is a file of the program's folder: one of the program's own pages.
        browser_testing::InstallPage(Utf8ToUtf16(folder_.path().string()) + u"\\shell.html", shell);
        const std::string name = Narrow(CString(GetExecutableFileName().c_str())) + ".config";
        std::ofstream(folder_.path() / name)
            << "<configuration><appSettings><param key=\"registry\" value=\"-\"/>"
               "<param key=\"startuphtml\" value=\"shell.html\"/></appSettings>"
               "</configuration>";
    }
    void TearDown() override {
        media_graph_testing::ResetMediaGraphHooks();
        SetRenderEngineJournal(true);
        MainDialogTest::TearDown();
    }

    GlobalObjectsScope globals;
    std::shared_ptr<browser_testing::TestPage> shell =
        std::make_shared<browser_testing::TestPage>();
    CHaldorApp app;
};

TEST_F(InGamePageProgramTest, AClientGetsThePagesFramesAndWorksThePage) {
    app.SetCommandLineArguments({});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_shellDialog, nullptr);
    // The page's pipe is named after the application: no other test process serves it.
    ASSERT_NE(app.m_mainDialog, nullptr);
    CString applicationName(pipe_testing::ProcessOwnName(u"HaldorTest").c_str());
    ASSERT_EQ(app.m_mainDialog->DispatchProperty(u"tovrel:appname", applicationName, false, 255),
              S_OK);

    // This thread is the program's window thread: it serves the shell page's window calls (such
    // as the browser window's placement on load) while it waits for the page's answer.
    std::future<browser_testing::NewWindowOutcome> offered =
        shell->OpenWindow(u"https://pages.test/menu.html", u"tovrel_demo");
    ASSERT_TRUE(haldor::ui::testing::PumpUntil(
        [&] { return offered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const browser_testing::NewWindowOutcome opened = offered.get();
    ASSERT_EQ(opened.status, S_OK);
    const ComPtr<ICefBrowser> page = opened.adopted;
    ASSERT_TRUE(page);

    haldor::testing::ChildProcess client(
        {HALDOR_OVERLAY_PIPE_CLIENT, Narrow(TovrelPipeName(applicationName, u"demo"))});
    ASSERT_TRUE(client.started()) << client.why();
    // The page paints at its size, 320 x 240, in its background colour: the newest of its frames
    // comes first.
    const std::string first = client.ReadLine();
    EXPECT_EQ(first.rfind("frame,320,240 307200 ", 0), 0u) << first;

    ASSERT_TRUE(haldor::ui::testing::PumpUntil([&] {
        const auto shown = browser_testing::Inspect(page.Get());
        const auto main = shown->frames.find(u"");
        return shown->width == 640 && shown->height == 480 && main != shown->frames.end() &&
               !main->second.scripts.empty() &&
               main->second.scripts.back() == u"OnControlEvent('a', 'b');";
    }));
    // The page paints at its new size, and the client gets that too.
    const std::string resized = client.ReadLine();
    EXPECT_EQ(resized.rfind("frame,640,480 1228800 ", 0), 0u) << resized;
    EXPECT_EQ(client.Wait(), 0);

    app.ExitInstance();
}

}  // namespace in_game_page_program_test
