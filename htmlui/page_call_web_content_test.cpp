#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_dialog_test_support.h"
#include "platform/net/loopback_http_server_test_support.h"
#include "platform/text/convert.h"

namespace {

using browser_testing::PageValue;
using haldor::net::testing::LoopbackHttpServer;

class WebContentTest : public page_dialog_testing::PageDialogTest {
protected:
    void SetUp() override {
        PageDialogTest::SetUp();
        server.Serve("/data", {.body = "local"});
        server.Serve("/hop", {.status = 302, .location = "/data"});
    }
    // Starts "GetWebContent" for `path` and waits for its answer; the call's id and the answer.
    std::pair<LONG, std::u16string> Fetch(const std::string& path) {
        const std::size_t before = FrameScripts().size();
        const browser_testing::PageCallOutcome outcome =
            Call(u"GetWebContent", {PageValue::Text(Utf8ToUtf16(server.Url(path)))});
        EXPECT_EQ(outcome.status, S_OK);
        EXPECT_TRUE(AnsweredTimes(before + 1));
        const std::vector<std::u16string> scripts = FrameScripts();
        return {outcome.result.number, scripts.size() > before ? scripts.back() : u""};
    }

    LoopbackHttpServer server;
};

// The program's own pages may read what this machine serves; a page below full trust may not,
// neither directly nor through a redirect, and the server never hears of it.
TEST_F(WebContentTest, LocalAddressesAreServedAtFullTrustOnly) {
    const auto [first, served] = Fetch("/data");
    EXPECT_EQ(served,
              u"OnAsyncCallback(" + Utf8ToUtf16(std::to_string(first)) + u", \"bG9jYWw=\");");
    const auto [second, redirected] = Fetch("/hop");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(redirected,
              u"OnAsyncCallback(" + Utf8ToUtf16(std::to_string(second)) + u", \"bG9jYWw=\");");
    EXPECT_EQ(server.LastUserAgent(), "Zorvic/Ostrel");
    const std::size_t served255 = server.RequestCount("/data");

    JoinGroup(20);
    for (const char* path : {"/data", "/hop"}) {
        const auto [id, refused] = Fetch(path);
        EXPECT_EQ(refused,
                  u"OnAsyncCallback(" + Utf8ToUtf16(std::to_string(id)) + u", -2147024891);")
            << path;
    }
    EXPECT_EQ(server.RequestCount("/data"), served255);
    EXPECT_EQ(server.RequestCount("/hop"), 1u);
}

TEST_F(WebContentTest, OnlyOneTextIsTaken) {
    EXPECT_EQ(Call(u"GetWebContent").status, E_INVALIDARG);
    EXPECT_EQ(Call(u"GetWebContent", {PageValue::Number(1)}).status, E_INVALIDARG);
    EXPECT_EQ(Call(u"GetWebContent", {PageValue::Text(u"a"), PageValue::Text(u"b")}).status,
              E_INVALIDARG);
}

// The dialog goes while some downloads finish on their threads, one stalls, and requests from
// another thread wait in its queue: the downloads stop before it is gone, the queued requests are
// released unrun, and nothing answers through it afterwards.
TEST_F(WebContentTest, TheDialogGoesWhileDownloadsEndAndRequestsWait) {
    server.Serve("/stall", {.body = "never whole", .stall = true, .stallAfter = 2});
    for (const char* path : {"/data", "/hop", "/data", "/stall"}) {
        EXPECT_EQ(Call(u"GetWebContent", {PageValue::Text(Utf8ToUtf16(server.Url(path)))}).status,
                  S_OK);
    }
    std::vector<ComPtr<CControlHtmlDlg::CHtmlUIEvent>> queued;
    for (int index = 0; index < 8; ++index) {
        queued.push_back(Request(kOffscreenConfigRequest, index));
        queued.back()->Dialog = dialog.get();
    }
    std::thread poster([this, &queued] {
        for (const auto& request : queued) {
            EXPECT_EQ(dialog->PostUIEvent(request.Get()), S_OK);
        }
    });
    poster.join();
    dialog.reset();
    for (const auto& request : queued) {
        EXPECT_EQ(request->Result, E_FAIL);  // released without running
    }
}

}  // namespace
