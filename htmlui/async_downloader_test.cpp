#include "htmlui/async_downloader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engines/browser/browser_component_test_support.h"
#include "htmlui/web_content_downloads.h"
#include "platform/clock/test_watchdog.h"
#include "platform/net/loopback_http_server_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::net::testing::HttpReply;
using haldor::net::testing::LoopbackHttpServer;

// Keeps what a download hands over.
class RecordingCallback : public ComObject<IAsyncDownloaderCB> {
public:
    HRESULT OnData(const BYTE* data, UINT size) override {
        std::lock_guard hold(m_lock);
        pieces.emplace_back(reinterpret_cast<const char*>(data), size);
        m_changed.notify_all();
        return S_OK;
    }
    HRESULT OnError(HRESULT error) override {
        std::lock_guard hold(m_lock);
        errors.push_back(error);
        m_changed.notify_all();
        return S_OK;
    }
    // Waits until the body reached `size` bytes in total or an error came.
    bool WaitForOutcome(std::size_t size = 0) {
        std::unique_lock hold(m_lock);
        return m_changed.wait_for(hold, haldor::testing::kRealTimeLimit, [&] {
            std::size_t total = 0;
            for (const std::string& piece : pieces) {
                total += piece.size();
            }
            return !errors.empty() || (!pieces.empty() && total >= size);
        });
    }
    std::string Joined() {
        std::lock_guard hold(m_lock);
        std::string all;
        for (const std::string& piece : pieces) {
            all += piece;
        }
        return all;
    }

    std::vector<std::string> pieces;
    std::vector<HRESULT> errors;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

std::string PatternBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t index = 0; index < size; ++index) {
        body[index] = static_cast<char>(index * 31 % 251);
    }
    return body;
}

std::u16string Wide(const std::string& text) {
    return Utf8ToUtf16(text);
}

TEST(AsyncDownloaderTest, TheWholeBodyIsHandedOverOnceWhateverItsSize) {
    LoopbackHttpServer server;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16383},
                                   std::size_t{16384}, std::size_t{16385}, std::size_t{70000}}) {
        const std::string path = "/b" + std::to_string(size);
        server.Serve(path, {.body = PatternBody(size)});
        ComPtr<RecordingCallback> callback(new RecordingCallback);
        ComPtr<CAsyncDownloaderUnk> downloader;
        ASSERT_EQ(CAsyncDownloaderUnk::CreateInstance(&downloader), S_OK);
        ASSERT_EQ(
            downloader->Start(Wide(server.Url(path)).c_str(), callback.Get(), u"Agent/1", 0, 16384),
            S_OK);
        ASSERT_TRUE(callback->WaitForOutcome(size)) << size;
        downloader->Stop();
        EXPECT_TRUE(callback->errors.empty()) << size;
        ASSERT_EQ(callback->pieces.size(), 1u) << size;
        EXPECT_EQ(callback->pieces[0], PatternBody(size)) << size;
    }
    EXPECT_EQ(server.LastUserAgent(), "Agent/1");
}

TEST(AsyncDownloaderTest, AnotherDeliveryModeHandsEachPieceOverAsRead) {
    LoopbackHttpServer server;
    server.Serve("/p", {.body = PatternBody(50000)});
    ComPtr<RecordingCallback> callback(new RecordingCallback);
    ComPtr<CAsyncDownloaderUnk> downloader;
    ASSERT_EQ(CAsyncDownloaderUnk::CreateInstance(&downloader), S_OK);
    ASSERT_EQ(downloader->Start(Wide(server.Url("/p")).c_str(), callback.Get(), u"A", 1, 1000),
              S_OK);
    ASSERT_TRUE(callback->WaitForOutcome(50000));
    downloader->Stop();
    EXPECT_GE(callback->pieces.size(), 50u);
    for (const std::string& piece : callback->pieces) {
        EXPECT_LE(piece.size(), 1000u);
        EXPECT_FALSE(piece.empty());
    }
    EXPECT_EQ(callback->Joined(), PatternBody(50000));
}

TEST(AsyncDownloaderTest, FailuresReachTheCallbackOnceAsHresults) {
    std::string closedPort;
    {
        LoopbackHttpServer gone;
        closedPort = gone.Url("/x");
    }
    struct FailureCase {
        std::u16string url;
        HRESULT error;
    };
    const FailureCase cases[] = {
        {Wide(closedPort), HRESULT_FROM_WIN32(ERROR_INTERNET_CANNOT_CONNECT)},
        {u"file:///etc/passwd", static_cast<HRESULT>(0x80072EE6)},
        {u"ftp://127.0.0.1/", static_cast<HRESULT>(0x80072EE6)},
    };
    for (const FailureCase& entry : cases) {
        ComPtr<RecordingCallback> callback(new RecordingCallback);
        ComPtr<CAsyncDownloaderUnk> downloader;
        ASSERT_EQ(CAsyncDownloaderUnk::CreateInstance(&downloader), S_OK);
        ASSERT_EQ(downloader->Start(entry.url.c_str(), callback.Get(), u"A", 0, 16384), S_OK);
        ASSERT_TRUE(callback->WaitForOutcome());
        downloader->Stop();
        EXPECT_EQ(callback->errors, std::vector<HRESULT>{entry.error}) << Utf16ToUtf8(entry.url);
        EXPECT_TRUE(callback->pieces.empty());
    }
}

// A body as long as the limit is handed over whole; one byte more answers an error and no bytes.
TEST(AsyncDownloaderTest, ABodyBeyondTheLimitAnswersAnErrorAndNoBytes) {
    LoopbackHttpServer server;
    server.Serve("/largest", {.body = std::string(kMaxWebContentBytes, 'y')});
    server.Serve("/huge", {.body = std::string(kMaxWebContentBytes + 1, 'z')});
    const struct {
        const char* path;
        std::vector<HRESULT> errors;
        std::size_t bytes;
    } cases[] = {
        {"/largest", {}, kMaxWebContentBytes},
        {"/huge", {HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ComPtr<RecordingCallback> callback(new RecordingCallback);
        ComPtr<CAsyncDownloaderUnk> downloader;
        ASSERT_EQ(CAsyncDownloaderUnk::CreateInstance(&downloader), S_OK);
        ASSERT_EQ(
            downloader->Start(Wide(server.Url(c.path)).c_str(), callback.Get(), u"A", 0, 16384),
            S_OK);
        ASSERT_TRUE(callback->WaitForOutcome(c.bytes));
        downloader->Stop();
        EXPECT_EQ(callback->errors, c.errors);
        EXPECT_EQ(callback->Joined().size(), c.bytes);
    }
}

TEST(AsyncDownloaderTest, AStoppedDownloadAnswersThatItWasStopped) {
    LoopbackHttpServer server;
    server.Serve("/stall", {.body = std::string(100, 's'), .stall = true, .stallAfter = 5});
    for (const bool stopWhileOpening : {false, true}) {
        ComPtr<RecordingCallback> callback(new RecordingCallback);
        ComPtr<CAsyncDownloaderUnk> downloader;
        ASSERT_EQ(CAsyncDownloaderUnk::CreateInstance(&downloader), S_OK);
        ASSERT_EQ(
            downloader->Start(Wide(server.Url("/stall")).c_str(), callback.Get(), u"A", 0, 16384),
            S_OK);
        if (!stopWhileOpening) {
            ASSERT_TRUE(haldor::testing::WaitUntil([&] { return server.RequestCount("/stall"); }));
        }
        // A new start stops the running download first.
        ComPtr<RecordingCallback> next(new RecordingCallback);
        ASSERT_EQ(downloader->Start(u"file:///x", next.Get(), u"A", 0, 16384), S_OK);
        EXPECT_EQ(callback->errors, std::vector<HRESULT>{E_ABORT});
        EXPECT_TRUE(callback->pieces.empty());
        downloader.Reset();
    }
}

TEST(AsyncDownloaderTest, StartRefusesBadArgumentsAndStartsNothing) {
    ComPtr<RecordingCallback> callback(new RecordingCallback);
    ComPtr<CAsyncDownloaderUnk> downloader;
    ASSERT_EQ(CAsyncDownloaderUnk::CreateInstance(&downloader), S_OK);
    EXPECT_EQ(downloader->Start(nullptr, callback.Get(), u"A", 0, 1), E_POINTER);
    EXPECT_EQ(downloader->Start(u"http://x/", nullptr, u"A", 0, 1), E_POINTER);
    EXPECT_EQ(downloader->Start(u"http://x/", callback.Get(), nullptr, 0, 1), E_POINTER);
    EXPECT_EQ(downloader->Start(u"http://x/", callback.Get(), u"A", 0, 0), E_INVALIDARG);
    EXPECT_EQ(downloader->Start(u"", callback.Get(), u"A", 0, 1), E_INVALIDARG);
    EXPECT_EQ(downloader->Start(u"http://x/", callback.Get(), u"", 0, 1), E_INVALIDARG);
    EXPECT_FALSE(downloader->IsRunning());
    EXPECT_TRUE(callback->errors.empty());
}

class DownloaderAnswerTest : public browser_testing::BrowserComponentTest {};

TEST_F(DownloaderAnswerTest, AnswersRunInTheTargetFrameAndStopWithoutATarget) {
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    ComPtr<CAsyncDownloaderCB> answer;
    ASSERT_EQ(CAsyncDownloaderCB::CreateInstance(&answer), S_OK);
    EXPECT_EQ(answer->OnError(E_FAIL), RPC_E_DISCONNECTED);
    ASSERT_EQ(answer->SetTarget(browser.Get(), 7, nullptr), S_OK);
    const BYTE foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(answer->OnData(foobar, 6), S_OK);
    EXPECT_EQ(answer->OnData(foobar, 1), S_OK);
    EXPECT_EQ(answer->OnData(nullptr, 0), S_OK);
    EXPECT_EQ(answer->OnError(HRESULT_FROM_WIN32(ERROR_INTERNET_NAME_NOT_RESOLVED)), S_OK);
    const auto shown = browser_testing::Inspect(browser.Get());
    ASSERT_TRUE(shown);
    const std::vector<std::u16string> expected = {
        u"OnAsyncCallback(7, \"Zm9vYmFy\");",
        u"OnAsyncCallback(7, \"Zg==\");",
        u"OnAsyncCallback(7, \"\");",
        u"OnAsyncCallback(7, -2147012889);",
    };
    EXPECT_EQ(shown->frames.at(u"").scripts, expected);
    std::u16string all;
    for (const std::u16string& script : expected) {
        all += script + u"\n";
    }
    browser_testing::ExpectValidJavaScript(all);
    ASSERT_EQ(answer->SetTarget(nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(answer->OnData(foobar, 6), RPC_E_DISCONNECTED);
    browser.Reset();
}

TEST_F(DownloaderAnswerTest, AnOwnersDownloadsStayUntilALaterStartFindsThemEnded) {
    LoopbackHttpServer server;
    server.Serve("/one", {.body = "first"});
    server.Serve("/two", {.body = "second"});
    server.Serve("/stall", {.body = "xx", .stall = true, .stallAfter = 1});
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    {
        WebContentDownloads downloads;
        ASSERT_EQ(downloads.Start(browser.Get(), 1, u"", Wide(server.Url("/one")).c_str(), false),
                  S_OK);
        EXPECT_EQ(downloads.Count(), 1u);
        auto scripts = [&] { return browser_testing::Inspect(browser.Get())->frames[u""].scripts; };
        ASSERT_TRUE(haldor::testing::WaitUntil([&] { return scripts().size() == 1; }));
        ASSERT_EQ(downloads.Start(browser.Get(), 2, u"", Wide(server.Url("/two")).c_str(), false),
                  S_OK);
        ASSERT_TRUE(haldor::testing::WaitUntil([&] { return scripts().size() == 2; }));
        EXPECT_EQ(scripts()[0], u"OnAsyncCallback(1, \"Zmlyc3Q=\");");
        EXPECT_EQ(scripts()[1], u"OnAsyncCallback(2, \"c2Vjb25k\");");
        // The first had ended when the second started; the second stays until the next.
        EXPECT_EQ(downloads.Count(), 1u);
        ASSERT_EQ(downloads.Start(browser.Get(), 3, u"", Wide(server.Url("/stall")).c_str(), false),
                  S_OK);
        ASSERT_TRUE(haldor::testing::WaitUntil([&] { return server.RequestCount("/stall"); }));
        // The owner goes while a download waits: it ends without a word to the page.
        downloads.StopAll();
        EXPECT_EQ(scripts().size(), 2u);
        EXPECT_EQ(downloads.Start(browser.Get(), 4, u"", Wide(server.Url("/one")).c_str(), false),
                  E_FAIL);
    }
    browser.Reset();
}

}  // namespace
