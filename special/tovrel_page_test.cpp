#include "special/tovrel_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/pipes/pipe_test_support.h"
#include "htmlui/page_value_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/ipc/named_pipes.h"
#include "platform/text/convert.h"
#include "special/overlay_test_support.h"

namespace tovrel_page_test {

using browser_testing::PageValue;
using haldor::testing::WaitUntil;
using overlay_objects_testing::OverlayObjectsTest;
using pipe_testing::Bytes;

// The overlay client's end: it reads whole messages and writes headers.
class OverlayClient {
public:
    bool Open(const std::u16string& pipeName) { return m_peer.Open(pipeName); }
    std::optional<pipe_testing::ReceivedMessage> Read() {
        pipe_testing::ReceivedMessage message;
        return m_peer.ReadMessage(&message) ? std::optional(message) : std::nullopt;
    }
    bool Send(std::u16string_view header) {
        return m_peer.Write(pipe_testing::Frame(pipe_testing::MessageBody(header)));
    }
    // The error the link ended with once the server closed its end; 0 when it stays open.
    DWORD WaitClosed() { return m_peer.ReadUntilClosed(); }

private:
    pipe_testing::RawPeer m_peer;
};

// A frame of one colour.
std::vector<BYTE> Frame(LONG width, LONG height, BYTE shade) {
    return std::vector<BYTE>(static_cast<std::size_t>(width * height * 4), shade);
}

class TovrelPageTest : public OverlayObjectsTest {
protected:
    void SetUp() override {
        OverlayObjectsTest::SetUp();
        browser = OpenWindow(u"tovrel_demo", u"https://pages.test/menu.html");
        ASSERT_TRUE(browser);
        menu = PageIn(browser.Get());
        // The page paints only the frames a test delivers.
        ASSERT_EQ(browser->SetHidden(1), S_OK);
        ASSERT_TRUE(menu->WaitIdle());
    }
    void TearDown() override {
        menu.reset();
        browser.Reset();
        OverlayObjectsTest::TearDown();
    }

    ComPtr<CHaldorTovrelPage> Page(const CString& name) {
        CAutoLock lock(&mainDialog().m_inGameOverlayPages.lock);
        const auto found = mainDialog().m_inGameOverlayPages.pages.find(name);
        return found != mainDialog().m_inGameOverlayPages.pages.end() ? found->second : nullptr;
    }
    std::u16string PipeName() const { return TovrelPipeName(applicationName, u"demo").GetString(); }
    std::optional<browser_testing::BrowserSnapshot> Shown() const {
        return browser_testing::Inspect(browser.Get());
    }

    ComPtr<ICefBrowser> browser;
    std::shared_ptr<browser_testing::TestPage> menu;
};

// The page's browser runs windowless at 320 x 240 with a transparent background, behind the
// page's own callback and frame callback; the pipe is named after the application and the page.
TEST_F(TovrelPageTest, ThePageRunsWindowlessOnItsPipe) {
    const auto shown = Shown();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->created);
    EXPECT_EQ(shown->windowType, u"offscreen");
    EXPECT_EQ(shown->width, 320);
    EXPECT_EQ(shown->height, 240);
    EXPECT_TRUE(shown->hasCallback);
    EXPECT_TRUE(shown->hasRenderCallback);
    ASSERT_TRUE(Page(u"demo"));
    const std::u16string pipeName =
        u"\\\\.\\pipe\\Ostrel_Tovrel_" + std::u16string(applicationName.GetString()) + u"_demo";
    EXPECT_EQ(PipeName(), pipeName);
    OverlayClient client;
    EXPECT_TRUE(client.Open(pipeName));
}

// While no client is connected only the newest frame is kept, and nothing is queued; a client
// that connects then gets that frame first and every new one after it.
TEST_F(TovrelPageTest, AClientGetsTheNewestFrameAndThenEachNewOne) {
    for (BYTE shade = 1; shade <= 10; ++shade) {
        ASSERT_EQ(menu->DeliverFrame(4, 2, Frame(4, 2, shade)).get(), S_OK);
    }
    OverlayClient client;
    ASSERT_TRUE(client.Open(PipeName()));
    const std::optional<pipe_testing::ReceivedMessage> newest = client.Read();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->header, u"frame,4,2");
    EXPECT_EQ(newest->payload, Frame(4, 2, 10));
    ASSERT_EQ(menu->DeliverFrame(6, 1, Frame(6, 1, 11)).get(), S_OK);
    const std::optional<pipe_testing::ReceivedMessage> next = client.Read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->header, u"frame,6,1");
    EXPECT_EQ(next->payload, Frame(6, 1, 11));
}

// The connection keeps no queue for a client that is not there; the frames painted are written
// into the few messages the painter keeps, whatever their number.
TEST(CefPipeProviderConnPipeTest, NoFrameIsQueuedWithoutAClient) {
    const ComPtr<CCefPipeProviderConnPipe> connection(new CCefPipeProviderConnPipe());
    const ComPtr<CCefPipeProviderRenderCB> painter(new CCefPipeProviderRenderCB());
    painter->SetConnection(connection.Get());
    const std::u16string name = pipe_testing::UniquePipeName();
    ASSERT_EQ(connection->Listen(name.c_str(), 1, 0), S_OK);
    for (BYTE shade = 1; shade <= 10; ++shade) {
        const std::vector<BYTE> pixels = Frame(8, 8, shade);
        ASSERT_EQ(painter->OnPaint(pixels.data(), 8, 8), S_OK);
        EXPECT_EQ(connection->QueuedMessages(), 0u);
    }
    OverlayClient client;
    ASSERT_TRUE(client.Open(name));
    const std::optional<pipe_testing::ReceivedMessage> newest = client.Read();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->payload, Frame(8, 8, 10));
    // Frames painted while the client reads are each sent whole, none overwritten.
    for (BYTE shade = 11; shade <= 20; ++shade) {
        const std::vector<BYTE> pixels = Frame(8, 8, shade);
        ASSERT_EQ(painter->OnPaint(pixels.data(), 8, 8), S_OK);
    }
    for (BYTE shade = 11; shade <= 20; ++shade) {
        const std::optional<pipe_testing::ReceivedMessage> frame = client.Read();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->payload, Frame(8, 8, shade));
    }
    painter->SetConnection(nullptr);
    connection->Disconnect(0);
}

TEST(CefPipeProviderConnPipeTest, AFrameMessageHoldsWidthTimesHeightPixels) {
    const std::vector<BYTE> pixels = Frame(3, 2, 7);
    CJXPipesMsg message;
    ASSERT_EQ(WriteFrameMessage(message, pixels.data(), 3, 2), S_OK);
    EXPECT_EQ(pipe_testing::BodyOf(message),
              pipe_testing::MessageBody(u"frame,3,2", Bytes(pixels.begin(), pixels.end())));
    for (const auto& [width, height] : {std::pair{0, 2}, {3, -1}, {1 << 16, 1 << 16}}) {
        EXPECT_EQ(WriteFrameMessage(message, pixels.data(), width, height), E_INVALIDARG);
    }
    EXPECT_EQ(WriteFrameMessage(message, nullptr, 3, 2), E_INVALIDARG);
}

// What the client sends reaches the page: window messages (a size among them) and control events,
// escaped for the script; anything that does not parse whole is ignored.
TEST_F(TovrelPageTest, ClientMessagesReachThePage) {
    OverlayClient client;
    ASSERT_TRUE(client.Open(PipeName()));
    const std::u16string ignored[] = {
        u"message,5,0",    u"message,5,0,1x",  u"message,-5,0,0",
        u"message,5,,0",   u"message,5,0,0,0", u"Message,5,0,0",
        u"message, 5,0,0", u"control",         u"message,4294967296,0,0",
        u"other,1",
    };
    for (const std::u16string& header : ignored) {
        ASSERT_TRUE(client.Send(header));
    }
    // 640 in bits 0-15 and 480 in bits 16-31 of lParam.
    ASSERT_TRUE(client.Send(u"message,5,0,31457920"));
    ASSERT_TRUE(client.Send(u"message,256,65,-1"));
    ASSERT_TRUE(client.Send(u"control,a,b"));
    ASSERT_TRUE(client.Send(u"control,it's"));
    ASSERT_TRUE(client.Send(u"control,x,y,z"));
    const std::vector<std::u16string> scripts = {u"OnControlEvent('a', 'b');",
                                                 u"OnControlEvent('it\\'s', '');",
                                                 u"OnControlEvent('x', 'y,z');"};
    ASSERT_TRUE(WaitUntil([&] { return Shown()->frames[u""].scripts.size() >= 3; }));
    const auto shown = Shown();
    EXPECT_EQ(shown->frames.at(u"").scripts, scripts);
    EXPECT_EQ(shown->width, 640);
    EXPECT_EQ(shown->height, 480);
    ASSERT_EQ(shown->inputs.size(), 1u);
    EXPECT_EQ(shown->inputs[0].message, 256u);
    EXPECT_EQ(shown->inputs[0].wParam, WPARAM{65});
    EXPECT_EQ(shown->inputs[0].lParam, LPARAM{-1});
    EXPECT_EQ(shown->inputs[0].messageTime, 0u);
}

// A client's header of any length is read in one pass: a control event of a million apostrophes
// reaches the page escaped whole, and a window message of a hundred thousand digits is refused.
TEST(CefPipeProviderConnPipeTest, LongHeadersAreReadInOnePass) {
    const ComPtr<CCefPipeProviderConnPipe> connection(new CCefPipeProviderConnPipe());
    const ComPtr<overlay_objects_testing::LockedRecordingBrowser> page(
        new overlay_objects_testing::LockedRecordingBrowser);
    connection->SetBrowser(page.Get());
    const std::u16string quotes(1000000, u'\'');
    EXPECT_EQ(connection->OnMessage((u"control," + quotes).c_str(), nullptr, 0), S_OK);
    std::u16string escaped;
    for (std::size_t i = 0; i < quotes.size(); ++i) {
        escaped += u"\\'";
    }
    EXPECT_EQ(page->Scripts(),
              std::vector<std::u16string>{u"OnControlEvent('" + escaped + u"', '');"});
    const std::u16string digits(100000, u'9');
    EXPECT_EQ(connection->OnMessage((u"message," + digits + u",0,0").c_str(), nullptr, 0), S_OK);
    EXPECT_EQ(connection->OnMessage((u"message,256,0," + digits).c_str(), nullptr, 0), S_OK);
    EXPECT_TRUE(page->Inputs().empty());
    connection->SetBrowser(nullptr);
}

// The page asks the client to activate, close, minimize, restore or open its settings; a first
// argument that is a text goes with the name.
TEST_F(TovrelPageTest, ThePagesCallsBecomeCommandsToTheClient) {
    // Without a client nothing waits for one.
    EXPECT_EQ(menu->CallHostHere(u"activate", {}).result, kPageTrue);
    ASSERT_EQ(menu->DeliverFrame(1, 1, Frame(1, 1, 5)).get(), S_OK);
    OverlayClient client;
    ASSERT_TRUE(client.Open(PipeName()));
    // The frame kept is the first thing a connected client gets.
    ASSERT_EQ(client.Read()->header, u"frame,1,1");
    struct Case {
        std::u16string name;
        std::vector<PageValue> arguments;
        std::u16string sent;
    };
    const Case cases[] = {
        {u"minimize", {}, u"extcmd,minimize"},
        {u"minimize", {PageValue::Number(3)}, u"extcmd,minimize"},
        {u"restore", {PageValue::Text(u"x,y")}, u"extcmd,restore,x,y"},
        {u"settings", {PageValue::NullText()}, u"extcmd,settings"},
        {u"close", {PageValue::Text(u"")}, u"extcmd,close,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        const browser_testing::PageCallOutcome outcome = menu->CallHostHere(c.name, c.arguments);
        EXPECT_EQ(outcome.status, S_OK);
        EXPECT_EQ(outcome.result, kPageTrue);
        const std::optional<pipe_testing::ReceivedMessage> sent = client.Read();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->header, c.sent);
        EXPECT_TRUE(sent->payload.empty());
    }
    EXPECT_EQ(menu->CallHostHere(u"Minimize", {}).status, E_NOTIMPL);
}

// A page of the same name replaces the first, whose pipe closes; "CloseWindow" removes a page.
TEST_F(TovrelPageTest, ASecondPageOfTheNameReplacesTheFirst) {
    OverlayClient first;
    ASSERT_TRUE(first.Open(PipeName()));
    const ComPtr<ICefBrowser> second = OpenWindow(u"tovrel_demo", u"https://pages.test/menu2.html");
    ASSERT_TRUE(second);
    EXPECT_NE(first.WaitClosed(), 0u);
    EXPECT_EQ(Page(u"demo")->m_browser.Get(), second.Get());
    EXPECT_FALSE(Shown()->hasRenderCallback) << "the first page's frames go nowhere now";
    EXPECT_EQ(menu->CallHostHere(u"activate", {}).status, E_UNEXPECTED);

    OverlayClient next;
    ASSERT_TRUE(next.Open(PipeName()));
    EXPECT_EQ(page->CallHostHere(u"CloseWindow", Texts({u"tovrel_demo"}), u"").result, kPageTrue);
    EXPECT_FALSE(Page(u"demo"));
    EXPECT_NE(next.WaitClosed(), 0u);
}

// The pipe asks for the access its security setting names (which here grants this user's own
// processes only); the application name is part of its name.
TEST_F(TovrelPageTest, ThePipeFollowsTheApplicationNameAndTheSecuritySetting) {
    // The page serves its pipe on its own thread: read the access once it waits for a client.
    ASSERT_TRUE(WaitUntil([&] { return WaitNamedPipeW(PipeName().c_str(), 20) == TRUE; }));
    const auto requested = ipc_testing::RequestedPipeAccess(PipeName().c_str());
    ASSERT_TRUE(requested);
    ASSERT_EQ(requested->entries.size(), 2u);
    EXPECT_EQ(requested->entries[0].trustee, u"S-1-1-0");
    EXPECT_EQ(requested->entries[1].trustee, CCefPipeProvider::kDefaultPackageSid);

    const std::u16string studio = pipe_testing::ProcessOwnName(u"Studio");
    CString name(studio.c_str());
    ASSERT_EQ(mainDialog().DispatchProperty(u"tovrel:appname", name, false, 255), S_OK);
    CString security(u"3,S-1-15-2-1-2-3-4-5-6-7");
    ASSERT_EQ(mainDialog().DispatchProperty(u"tovrel:connsecurity", security, false, 255), S_OK);
    ASSERT_TRUE(OpenWindow(u"tovrel_hud"));
    const std::u16string renamed = u"\\\\.\\pipe\\Ostrel_Tovrel_" + studio + u"_hud";
    // The access record lives while the name is served: read it while the page waits for a client.
    ASSERT_TRUE(WaitUntil([&] { return WaitNamedPipeW(renamed.c_str(), 20) == TRUE; }));
    const auto changed = ipc_testing::RequestedPipeAccess(renamed.c_str());
    OverlayClient client;
    EXPECT_TRUE(client.Open(renamed));
    ASSERT_TRUE(changed);
    ASSERT_EQ(changed->entries.size(), 2u);
    EXPECT_EQ(changed->entries[1].trustee, u"S-1-15-2-1-2-3-4-5-6-7");
    EXPECT_EQ(Page(u"hud")->m_provider.m_securityMode, 3u);
}

// Only this user's processes reach the page: a peer of any other user is refused.
TEST_F(TovrelPageTest, OnlyThisUsersProcessesReachThePipe) {
    // The pipe is served from the connection's own thread: the refusal is told apart from a pipe
    // that is not there yet.
    ASSERT_TRUE(WaitUntil([&] { return WaitNamedPipeW(PipeName().c_str(), 20) == TRUE; }));
    const ipc_testing::ScopedTrustedUid someoneElse(4242424);
    EXPECT_EQ(CreateFileW(PipeName().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// An in-game page runs at no more than the page that opened it.
TEST_F(TovrelPageTest, APageRunsAtItsOpenersLevel) {
    JoinGroup(10);
    ASSERT_TRUE(OpenWindow(u"tovrel_low"));
    EXPECT_EQ(Page(u"low")->m_pageLevel, 10u);
    EXPECT_EQ(Page(u"demo")->m_pageLevel, 255u);
}

// An empty page name makes no page.
TEST_F(TovrelPageTest, APageNeedsAName) {
    EXPECT_FALSE(OpenWindow(u"tovrel_"));
    EXPECT_EQ(page->CallHostHere(u"CloseWindow", Texts({u"tovrel_"}), u"").result, kPageFalse);
}

}  // namespace tovrel_page_test
