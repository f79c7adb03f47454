#include "platform/net/internet.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock/test_watchdog.h"
#include "platform/net/internet_testing.h"
#include "platform/net/loopback_http_server_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::net::testing::HttpReply;
using haldor::net::testing::LoopbackHttpServer;

// One request driven as the downloader drives it: each pending operation is waited for through
// the status callback.
class RequestDriver {
public:
    RequestDriver() {
        m_session = InternetOpenW(u"Test/1", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                  INTERNET_FLAG_ASYNC);
        EXPECT_NE(m_session, nullptr);
        InternetSetStatusCallbackW(m_session, &RequestDriver::OnStatus);
    }
    ~RequestDriver() {
        if (m_request != nullptr) {
            InternetCloseHandle(m_request);
        }
        InternetCloseHandle(m_session);
    }

    HINTERNET session() const { return m_session; }

    // Opens the address; 0 once the response began, else the failure.
    DWORD Open(const std::string& url) {
        const HINTERNET handle =
            InternetOpenUrlW(m_session, Utf8ToUtf16(url).c_str(), nullptr, 0, INTERNET_FLAG_RELOAD,
                             reinterpret_cast<DWORD_PTR>(this));
        if (handle != nullptr || GetLastError() != ERROR_IO_PENDING) {
            return GetLastError();
        }
        const INTERNET_ASYNC_RESULT result = WaitForCompletion();
        std::lock_guard hold(m_lock);
        m_request = m_created;
        return result.dwResult != 0 ? 0 : result.dwError;
    }
    // One read of at most `size` bytes, appended to `body`, waited for when it is pending; the
    // failure, or 0 (with nothing appended at the end of the body).
    DWORD ReadSome(std::string& body, DWORD size) {
        std::vector<char> buffer(size);
        INTERNET_BUFFERSW buffers;
        buffers.lpvBuffer = buffer.data();
        buffers.dwBufferLength = size;
        if (!InternetReadFileExW(m_request, &buffers, IRF_ASYNC,
                                 reinterpret_cast<DWORD_PTR>(this))) {
            if (GetLastError() != ERROR_IO_PENDING) {
                return GetLastError();
            }
            const INTERNET_ASYNC_RESULT result = WaitForCompletion();
            if (result.dwResult == 0) {
                return result.dwError;
            }
        }
        body.append(buffer.data(), buffers.dwBufferLength);
        m_lastReadCount = buffers.dwBufferLength;
        return 0;
    }
    // Reads the whole body in pieces of `pieceSize`; the failure that ended it, or 0.
    DWORD ReadAll(std::string& body, DWORD pieceSize = 16384) {
        for (;;) {
            if (const DWORD error = ReadSome(body, pieceSize); error != 0) {
                return error;
            }
            if (m_lastReadCount == 0) {
                return 0;
            }
        }
    }
    HINTERNET request() const { return m_request; }
    std::size_t NoticeCount() {
        std::lock_guard hold(m_lock);
        return m_noticeCount;
    }

private:
    static void OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                         DWORD /*length*/) {
        auto* self = reinterpret_cast<RequestDriver*>(context);
        std::lock_guard hold(self->m_lock);
        ++self->m_noticeCount;
        if (status == INTERNET_STATUS_HANDLE_CREATED) {
            self->m_created = handle;
        } else if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
            self->m_completions.push_back(*static_cast<INTERNET_ASYNC_RESULT*>(info));
        }
        self->m_changed.notify_all();
    }
    INTERNET_ASYNC_RESULT WaitForCompletion() {
        std::unique_lock hold(m_lock);
        const bool came = m_changed.wait_for(hold, haldor::testing::kRealTimeLimit,
                                             [this] { return !m_completions.empty(); });
        EXPECT_TRUE(came) << "no completion";
        if (!came) {
            return {0, ERROR_INTERNET_TIMEOUT};
        }
        const INTERNET_ASYNC_RESULT result = m_completions.front();
        m_completions.erase(m_completions.begin());
        return result;
    }

    HINTERNET m_session = nullptr;
    HINTERNET m_request = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    HINTERNET m_created = nullptr;
    std::vector<INTERNET_ASYNC_RESULT> m_completions;
    std::size_t m_noticeCount = 0;
    DWORD m_lastReadCount = 0;
};

std::string PatternBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t index = 0; index < size; ++index) {
        body[index] = static_cast<char>('a' + index * 7 % 26);
    }
    return body;
}

TEST(InternetTest, BodiesOfEverySizeArriveWholeInThePiecesRead) {
    LoopbackHttpServer server;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16384},
                                   std::size_t{16385}, std::size_t{1000003}}) {
        const std::string path = "/body" + std::to_string(size);
        server.Serve(path, {.body = PatternBody(size)});
        RequestDriver driver;
        ASSERT_EQ(driver.Open(server.Url(path)), 0u) << size;
        std::string body;
        EXPECT_EQ(driver.ReadAll(body, 1000), 0u) << size;
        EXPECT_EQ(body, PatternBody(size)) << size;
    }
    EXPECT_EQ(server.LastUserAgent(), "Test/1");
}

TEST(InternetTest, AServerErrorPageIsReadAsABody) {
    LoopbackHttpServer server;
    server.Serve("/missing", {.status = 404, .body = "not here"});
    RequestDriver driver;
    ASSERT_EQ(driver.Open(server.Url("/missing")), 0u);
    std::string body;
    EXPECT_EQ(driver.ReadAll(body), 0u);
    EXPECT_EQ(body, "not here");
}

TEST(InternetTest, RedirectsAreFollowed) {
    LoopbackHttpServer server;
    server.Serve("/from", {.status = 302, .location = "/to"});
    server.Serve("/to", {.body = "arrived"});
    RequestDriver driver;
    ASSERT_EQ(driver.Open(server.Url("/from")), 0u);
    std::string body;
    EXPECT_EQ(driver.ReadAll(body), 0u);
    EXPECT_EQ(body, "arrived");
}

TEST(InternetTest, OnlyWebAddressesAreRequested) {
    RequestDriver driver;
    for (const char16_t* url : {u"file:///etc/passwd", u"ftp://127.0.0.1/x", u"gopher://x/",
                                u"dict://127.0.0.1:11211/", u"", u"localhost/x"}) {
        EXPECT_EQ(InternetOpenUrlW(driver.session(), url, nullptr, 0, 0, 0), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    }
    EXPECT_EQ(driver.NoticeCount(), 0u);
}

TEST(InternetTest, AClosedPortFailsToConnectInTheCompletion) {
    unsigned short port = 0;
    {
        // A port just given up, where nothing listens.
        LoopbackHttpServer server;
        const std::string url = server.Url("");
        port = static_cast<unsigned short>(std::stoi(url.substr(url.rfind(':') + 1)));
    }
    RequestDriver driver;
    EXPECT_EQ(driver.Open("http://127.0.0.1:" + std::to_string(port) + "/"),
              ERROR_INTERNET_CANNOT_CONNECT);
}

TEST(InternetTest, ASessionForPublicAddressesRefusesThisMachine) {
    LoopbackHttpServer server;
    server.Serve("/secret", {.body = "local only"});
    RequestDriver driver;
    ASSERT_TRUE(SetInternetPublicAddressesOnly(driver.session(), TRUE));
    EXPECT_EQ(driver.Open(server.Url("/secret")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(driver.Open("http://localhost:" +
                          server.Url("").substr(server.Url("").rfind(':') + 1) + "/secret"),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(server.RequestCount("/secret"), 0u);
}

// Only 127.0.0.1 counts as public, so that a redirect to another loopback address stands for a
// public page that sends the request on into the local network.
bool OnlyFirstLoopbackIsPublic(const sockaddr* address) {
    if (address->sa_family != AF_INET) {
        return true;
    }
    sockaddr_in ipv4;
    std::memcpy(&ipv4, address, sizeof ipv4);
    return ntohl(ipv4.sin_addr.s_addr) != INADDR_LOOPBACK;
}

TEST(InternetTest, ARedirectIntoTheLocalNetworkIsRefused) {
    LoopbackHttpServer inside("127.0.0.2");
    inside.Serve("/admin", {.body = "router settings"});
    LoopbackHttpServer outside;
    outside.Serve("/hop", {.status = 302, .location = inside.Url("/admin")});
    outside.Serve("/page", {.body = "public"});
    internet_testing::SetLocalAddressRule(&OnlyFirstLoopbackIsPublic);
    RequestDriver driver;
    ASSERT_TRUE(SetInternetPublicAddressesOnly(driver.session(), TRUE));
    EXPECT_EQ(driver.Open(outside.Url("/hop")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(inside.RequestCount("/admin"), 0u);
    RequestDriver allowed;
    ASSERT_TRUE(SetInternetPublicAddressesOnly(allowed.session(), TRUE));
    EXPECT_EQ(allowed.Open(outside.Url("/page")), 0u);
    internet_testing::SetLocalAddressRule(nullptr);
}

TEST(InternetTest, ClosingAStalledRequestEndsItWithoutAnotherCallback) {
    LoopbackHttpServer server;
    server.Serve("/slow", {.body = std::string(100, 'x'), .stall = true, .stallAfter = 10});
    RequestDriver driver;
    ASSERT_EQ(driver.Open(server.Url("/slow")), 0u);
    std::string first;
    while (first.size() < 10) {
        ASSERT_EQ(driver.ReadSome(first, 64), 0u);
    }
    EXPECT_EQ(first, std::string(10, 'x'));
    // A read that waits for bytes that do not come.
    char buffer[64];
    INTERNET_BUFFERSW buffers;
    buffers.lpvBuffer = buffer;
    buffers.dwBufferLength = sizeof buffer;
    EXPECT_FALSE(InternetReadFileExW(driver.request(), &buffers, IRF_ASYNC, 0));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    const std::size_t before = driver.NoticeCount();
    EXPECT_TRUE(InternetCloseHandle(driver.request()));
    EXPECT_EQ(driver.NoticeCount(), before);
    EXPECT_FALSE(InternetCloseHandle(driver.request()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(InternetTest, OnlyAsynchronousSessionsAndKnownHandlesAreTaken) {
    EXPECT_EQ(InternetOpenW(u"x", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HINTERNET unknown = reinterpret_cast<HINTERNET>(0x1234);
    EXPECT_EQ(InternetSetStatusCallbackW(unknown, nullptr), InternetInvalidStatusCallback());
    INTERNET_BUFFERSW buffers;
    EXPECT_FALSE(InternetReadFileExW(unknown, &buffers, IRF_ASYNC, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    EXPECT_EQ(InternetOpenUrlW(unknown, u"http://127.0.0.1/", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
