// End to end, in the real program on the machine's headless Chromium: the shell page opens the
// in-game page "tovrel_demo", and an overlay client in a process of its own connects to the
// page's pipe, gets the page's frame at the page's size in the page's colour, and sends a control
// event, a typed key and a new size; the page's script sees all three, which the client sees in
// the page's next frames and in a message the page sends it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/studio_program_test_support.h"
#include "common/pipes/pipe_test_support.h"
#include "platform/text/convert.h"
#include "special/tovrel_page.h"

namespace {

using studio_testing::kNoBrowser;
using studio_testing::kRealBrowserLine;

// The page's ground before the client works it (blue) and once its script saw the control
// event, the key and its new size (green), as B,G,R,A; red while it saw only some of them.
constexpr const char* kBefore = "255,0,0,255";
constexpr const char* kAfter = "0,255,0,255";

class InGamePageProgramTest : public studio_testing::StudioProgramTest {
protected:
    void SetUp() override {
        StudioProgramTest::SetUp();
        // The page's pipe is named after the application: no other test process serves it.
        Page("shell.html", "<html><body><script>AppSetProperty('tovrel:appname', '" +
                               Utf16ToUtf8(applicationName_) +
                               "');"
                               "window.open('tovrel.html', 'tovrel_demo');"
                               "js_to_c('shell page: it opened the in-game page');"
                               "</script></body></html>");
        Page("tovrel.html",
             "<html><body style='margin:0;background:#0000ff'><script>"
             "var control = '', key = '', told = false;"
             "function Show() {"
             "  var size = innerWidth + 'x' + innerHeight;"
             "  var all = control == 'a,b' && key == 'x' && size == '640x480';"
             "  document.body.style.background ="
             "      all ? '#00ff00' : control || key ? '#ff0000' : '#0000ff';"
             "  if (all && !told) { told = true; activate(control + ' ' + key + ' ' + size); }"
             "}"
             "function OnControlEvent(a, b) { control = a + ',' + b; Show(); }"
             "addEventListener('keypress', function (e) { key = e.key; Show(); });"
             "addEventListener('resize', Show);"
             "</script></body></html>");
        UseShellPage();
    }

    const std::u16string applicationName_ = pipe_testing::ProcessOwnName(u"HaldorTest");
    // The machine's browser, not the stand-in the other program tests choose.
    haldor::environment::testing::ScopedVariable realBrowser_{"HALDOR_BROWSER", std::nullopt};
    haldor::testing::Watchdog watchdog_{std::chrono::seconds(180)};
};

TEST_F(InGamePageProgramTest, AnOverlayClientGetsThePagesFramesAndWorksThePage) {
    studio_ = std::make_unique<haldor::testing::ChildProcess>(
        std::vector<std::string>{Program()},
        haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio_->started()) << studio_->why();
    ASSERT_TRUE(LogShows("browser: pages run in the ")) << log_;
    ASSERT_NE(log_.find(kRealBrowserLine), std::string::npos) << kNoBrowser << log_;
    ASSERT_TRUE(LogShows("shell page: it opened the in-game page")) << log_;

    const CString pipe = TovrelPipeName(CString(applicationName_.c_str()), CString(u"demo"));
    haldor::testing::ChildProcess client(
        {HALDOR_OVERLAY_PIPE_CLIENT, Utf16ToUtf8(pipe.GetString()), kBefore, kAfter});
    ASSERT_TRUE(client.started()) << client.why();
    // The first frame the client gets is the page's newest; it may come before the page has
    // painted its document, so the client reads on until the page shows at its size.
    std::string lines = client.ReadLine();
    ASSERT_EQ(lines.rfind("first frame,", 0), 0u) << lines;
    const std::string page = client.ReadLine();
    lines += "\n" + page;
    EXPECT_EQ(page, std::string("page frame,320,240 307200 ") + kBefore) << lines;

    // The page's answer: its message to the client, and a frame at the new size in the colour
    // it shows once its script saw the event, the key and the size; in either order.
    std::string answers[2] = {client.ReadLine(), client.ReadLine()};
    lines += "\n" + answers[0] + "\n" + answers[1];
    if (answers[0].rfind("answer ", 0) == 0) {
        std::swap(answers[0], answers[1]);
    }
    EXPECT_EQ(answers[0], "extcmd,activate,a,b x 640x480") << lines;
    EXPECT_EQ(answers[1], std::string("answer frame,640,480 1228800 ") + kAfter) << lines;
    EXPECT_EQ(client.Wait(), 0) << lines << client.ReadAll();

    StopStudio();
}

}  // namespace
