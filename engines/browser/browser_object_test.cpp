#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "common/xml/xml_parser.h"
#include "engines/browser/browser_component_test_support.h"
#include "engines/browser/owned_bstr.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace browser_testing {
namespace {

using BrowserObjectTest = BrowserComponentTest;

std::u16string ConfigurationWith(const std::u16string& window, const std::u16string& root = {}) {
    return u"<configuration" + root + u"><window " + window + u"/></configuration>";
}

TEST_F(BrowserObjectTest, DefaultConfigurationHasEveryAttributeTheHostEdits) {
    ComPtr<ICefBrowser> browser = NewBrowser();
    EXPECT_EQ(browser->GetConfiguration(nullptr), E_POINTER);
    OwnedBstr text;
    ASSERT_EQ(browser->GetConfiguration(text.Receive()), S_OK);
    CJXXMLParser document;
    ASSERT_EQ(document.Load(text.Get(), false), S_OK);
    for (const char16_t* path :
         {u"window\\type", u"window\\parent", u"window\\transparent", u"window\\x", u"window\\y",
          u"window\\cx", u"window\\cy", u"window\\stylerem", u"accelerated_compositing",
          u"web_security", u"web_security_disabled", u"file_access_from_file_urls",
          u"file_access_from_file_urls_allowed", u"windowless_frame_rate", u"exclusivezoom",
          u"cookiepath", u"cookiepersist", u"localrequestctx", u"background_color"}) {
        OwnedBstr value;
        EXPECT_EQ(document.GetAttribute(path, value.Receive(), nullptr), S_OK) << Utf16ToUtf8(path);
    }
}

TEST_F(BrowserObjectTest, CreateRefusesConfigurationsItCannotUse) {
    const std::u16string refused[] = {
        u"",
        u"<configuration><window",
        u"<settings/>",
        ConfigurationWith(u"type=\"floating\""),
        ConfigurationWith(u"type=\"offscreen\" cx=\"-5\""),
        ConfigurationWith(u"type=\"offscreen\" cy=\"16385\""),
        ConfigurationWith(u"type=\"offscreen\"", u" windowless_frame_rate=\"0\""),
        ConfigurationWith(u"type=\"offscreen\"", u" windowless_frame_rate=\"61\""),
        ConfigurationWith(u"type=\"child\" parent=\"123456789\""),  // names no window
    };
    for (const std::u16string& configuration : refused) {
        ComPtr<ICefBrowser> browser = NewBrowser();
        OwnedBstr text(configuration);
        EXPECT_EQ(browser->Create(text.Get()), E_INVALIDARG) << Utf16ToUtf8(configuration);
        EXPECT_FALSE(Inspect(browser.Get())->created);
        OwnedBstr url(u"https://a.test/");
        EXPECT_EQ(browser->Navigate(url.Get()), E_UNEXPECTED);
    }
}

TEST_F(BrowserObjectTest, CreateKeepsTheConfigurationAndRunsOnce) {
    ComPtr<ICefBrowser> browser = NewBrowser();
    const std::u16string configuration =
        ConfigurationWith(u"type=\"offscreen\" cx=\"320\" cy=\"240\"",
                          u" background_color=\"16711680\" web_security=\"0\"");
    OwnedBstr text(configuration);
    ASSERT_EQ(browser->Create(text.Get()), S_OK);
    EXPECT_EQ(browser->Create(text.Get()), E_UNEXPECTED);

    const BrowserSnapshot state = *Inspect(browser.Get());
    EXPECT_TRUE(state.created);
    EXPECT_EQ(state.configuration, configuration);
    EXPECT_EQ(state.windowType, u"offscreen");
    EXPECT_EQ(state.window, nullptr);
    EXPECT_EQ(state.width, 320);
    EXPECT_EQ(state.height, 240);
    EXPECT_EQ(state.backgroundColor, 0xFF0000FFu);
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(browser->GetWindowHandle(&window), S_OK);
    EXPECT_EQ(window, nullptr);
}

// The page colour is the host's COLORREF (0x00BBGGRR), painted opaque; its top byte carries
// nothing.
TEST_F(BrowserObjectTest, ThePageColourIsReadAsAnOpaqueColorref) {
    const struct {
        const char16_t* attribute;
        DWORD argb;
    } cases[] = {
        {u" background_color=\"255\"", 0xFFFF0000},         // red
        {u" background_color=\"16711680\"", 0xFF0000FF},    // blue
        {u" background_color=\"32768\"", 0xFF008000},       // green, half
        {u" background_color=\"4278190335\"", 0xFFFF0000},  // 0xFF0000FF: still red
        {u"", 0xFFFFFFFF},                                  // white when none
    };
    for (const auto& c : cases) {
        ComPtr<ICefBrowser> browser = NewBrowser();
        OwnedBstr text(ConfigurationWith(u"type=\"offscreen\" cx=\"1\" cy=\"1\"", c.attribute));
        ASSERT_EQ(browser->Create(text.Get()), S_OK);
        EXPECT_EQ(Inspect(browser.Get())->backgroundColor, c.argb) << Utf16ToUtf8(c.attribute);
    }
}

TEST_F(BrowserObjectTest, NavigationsAndScriptsAreRecordedPerFrame) {
    auto page = std::make_shared<TestPage>();
    page->AddFrame(u"ads", u"https://ads.test/slot");
    InstallPage(u"https://a.test/", page);
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();

    OwnedBstr url(u"https://a.test/"), base(u"http://127.0.0.1"), content(u"<p>hi</p>");
    ASSERT_EQ(browser->Navigate(url.Get()), S_OK);
    OwnedBstr mainScript(u"UpdateControls();"), frameScript(u"OnAsyncCallback(1, 'x');");
    OwnedBstr ads(u"ads"), missing(u"nowhere"), empty(u"");
    EXPECT_EQ(browser->ExecuteScript(mainScript.Get()), S_OK);
    EXPECT_EQ(browser->ExecuteScriptInFrame(frameScript.Get(), ads.Get()), S_OK);
    EXPECT_EQ(browser->ExecuteScriptInFrame(mainScript.Get(), empty.Get()), S_OK);
    EXPECT_EQ(browser->ExecuteScriptInFrame(mainScript.Get(), nullptr), S_OK);
    EXPECT_EQ(browser->ExecuteScriptInFrame(frameScript.Get(), missing.Get()), E_INVALIDARG);

    BrowserSnapshot state = *Inspect(browser.Get());
    EXPECT_EQ(state.url, u"https://a.test/");
    EXPECT_EQ(state.frames[u""].navigations, std::vector<std::u16string>{u"https://a.test/"});
    EXPECT_EQ(state.frames[u"ads"].navigations,
              std::vector<std::u16string>{u"https://ads.test/slot"});
    EXPECT_EQ(state.frames[u""].scripts,
              (std::vector<std::u16string>{u"UpdateControls();", u"UpdateControls();",
                                           u"UpdateControls();"}));
    EXPECT_EQ(state.frames[u"ads"].scripts,
              std::vector<std::u16string>{u"OnAsyncCallback(1, 'x');"});
    EXPECT_EQ(state.frames.count(u"nowhere"), 0u);

    // Loading text replaces the page: its frames go with it.
    ASSERT_EQ(browser->LoadString(base.Get(), content.Get()), S_OK);
    EXPECT_EQ(browser->ExecuteScriptInFrame(frameScript.Get(), ads.Get()), E_INVALIDARG);
    state = *Inspect(browser.Get());
    EXPECT_EQ(state.url, u"http://127.0.0.1");
    EXPECT_EQ(state.content, u"<p>hi</p>");
    EXPECT_EQ(state.frames[u""].navigations,
              (std::vector<std::u16string>{u"https://a.test/", u"http://127.0.0.1"}));
    EXPECT_EQ(Journal().EntriesOf("Navigate")[0].arguments, "\"https://a.test/\"");
    EXPECT_EQ(Journal().EntriesOf("ExecuteScriptInFrame").back().result, E_INVALIDARG);
}

// The refused side of each is in the tests above.
TEST_F(BrowserObjectTest, ThePageSideAndFrameRateAreTakenUpToTheirLimits) {
    const std::u16string taken[] = {
        ConfigurationWith(u"type=\"offscreen\" cx=\"16384\" cy=\"1\""),
        ConfigurationWith(u"type=\"offscreen\" cx=\"1\" cy=\"16384\""),
        ConfigurationWith(u"type=\"offscreen\" cx=\"0\" cy=\"0\""),
        ConfigurationWith(u"type=\"offscreen\"", u" windowless_frame_rate=\"1\""),
        ConfigurationWith(u"type=\"offscreen\"", u" windowless_frame_rate=\"60\""),
    };
    for (const std::u16string& configuration : taken) {
        ComPtr<ICefBrowser> browser = NewBrowser();
        OwnedBstr text(configuration);
        EXPECT_EQ(browser->Create(text.Get()), S_OK) << Utf16ToUtf8(configuration);
        EXPECT_TRUE(Inspect(browser.Get())->created);
    }
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    EXPECT_EQ(browser->Resize(16384, 1), S_OK);
    EXPECT_EQ(browser->Resize(1, 16384), S_OK);
    EXPECT_EQ(browser->Resize(16385, 1), E_INVALIDARG);
}

TEST_F(BrowserObjectTest, BadArgumentsAreRefusedWithoutChangingTheBrowser) {
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    OwnedBstr empty(u""), text(u"<p/>"), name(u"ipc_send");
    EXPECT_EQ(browser->Navigate(nullptr), E_INVALIDARG);
    EXPECT_EQ(browser->Navigate(empty.Get()), E_INVALIDARG);
    EXPECT_EQ(browser->LoadString(nullptr, text.Get()), E_INVALIDARG);
    EXPECT_EQ(browser->ExecuteScript(nullptr), E_INVALIDARG);
    EXPECT_EQ(browser->ExecuteScript(empty.Get()), E_INVALIDARG);
    EXPECT_EQ(browser->Resize(-1, 10), E_INVALIDARG);
    EXPECT_EQ(browser->Resize(10, 16385), E_INVALIDARG);
    EXPECT_EQ(browser->SetZoom(0.0f), E_INVALIDARG);
    EXPECT_EQ(browser->SetZoom(-2.0f), E_INVALIDARG);
    EXPECT_EQ(browser->SetZoom(std::nanf("")), E_INVALIDARG);
    EXPECT_EQ(browser->SetZoom(INFINITY), E_INVALIDARG);
    EXPECT_EQ(browser->SendProcessMessage(nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(browser->GetZoom(nullptr), E_POINTER);
    EXPECT_EQ(browser->GetWindowHandle(nullptr), E_POINTER);
    EXPECT_EQ(browser->GetRenderProcessId(nullptr), E_POINTER);

    const BrowserSnapshot state = *Inspect(browser.Get());
    EXPECT_TRUE(state.url.empty());
    EXPECT_TRUE(state.frames.empty());
    EXPECT_EQ(state.zoom, 1.0f);
    EXPECT_TRUE(state.processMessages.empty());
}

TEST_F(BrowserObjectTest, ScriptedFailuresStopCreateAndNavigate) {
    ComPtr<ICefBrowser> browser = NewBrowser();
    const std::string id = Inspect(browser.Get())->id;
    Failures().Add("Create", E_OUTOFMEMORY, 1, "browser");
    OwnedBstr configuration(ConfigurationWith(u"type=\"offscreen\""));
    EXPECT_EQ(browser->Create(configuration.Get()), E_OUTOFMEMORY);
    EXPECT_FALSE(Inspect(browser.Get())->created);
    ASSERT_EQ(browser->Create(configuration.Get()), S_OK);

    Failures().Add("Navigate", E_ACCESSDENIED, 1, id);
    OwnedBstr url(u"https://a.test/");
    EXPECT_EQ(browser->Navigate(url.Get()), E_ACCESSDENIED);
    EXPECT_TRUE(Inspect(browser.Get())->frames.empty());
    EXPECT_EQ(browser->Navigate(url.Get()), S_OK);
    EXPECT_EQ(Inspect(browser.Get())->frames[u""].navigations.size(), 1u);

    const std::vector<JournalEntry> creates = Journal().EntriesOf("Create");
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].object, id);
    EXPECT_EQ(creates[0].result, E_OUTOFMEMORY);
}

TEST_F(BrowserObjectTest, ViewStateAndForwardedInputAreKept) {
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    EXPECT_EQ(browser->SetZoom(1.5f), S_OK);
    float zoom = 0;
    EXPECT_EQ(browser->GetZoom(&zoom), S_OK);
    EXPECT_EQ(zoom, 1.5f);
    EXPECT_EQ(browser->Resize(640, 480), S_OK);
    EXPECT_EQ(browser->SetHidden(1), S_OK);
    EXPECT_EQ(browser->SendInput(77, 0x200, 1, (20 << 16) | 10, 0), S_OK);
    OwnedBstr name(u"ipc_send"), subName(u"activate");
    SAFEARRAY* arguments = SafeArrayCreateVector(VT_BSTR, 1, 2);
    ASSERT_NE(arguments, nullptr);
    for (const LONG index : {LONG{1}, LONG{2}}) {
        OwnedBstr argument(index == 1 ? u"scene" : u"");
        ASSERT_EQ(SafeArrayPutElement(arguments, &index, argument.Get()), S_OK);
    }
    EXPECT_EQ(browser->SendProcessMessage(name.Get(), subName.Get(), arguments), S_OK);
    EXPECT_EQ(browser->SendProcessMessage(name.Get(), subName.Get(), nullptr), S_OK);
    EXPECT_EQ(SafeArrayDestroy(arguments), S_OK);
    DWORD processId = 0;
    EXPECT_EQ(browser->GetRenderProcessId(&processId), S_OK);
    EXPECT_NE(processId, 0u);

    const BrowserSnapshot state = *Inspect(browser.Get());
    EXPECT_EQ(state.width, 640);
    EXPECT_EQ(state.height, 480);
    EXPECT_TRUE(state.hidden);
    ASSERT_EQ(state.inputs.size(), 1u);
    EXPECT_EQ(state.inputs[0].message, 0x200u);
    EXPECT_EQ(state.inputs[0].lParam, (20 << 16) | 10);
    ASSERT_EQ(state.processMessages.size(), 2u);
    EXPECT_EQ(state.processMessages[0].name, u"ipc_send");
    EXPECT_EQ(state.processMessages[0].subName, u"activate");
    EXPECT_EQ(state.processMessages[0].arguments, (std::vector<std::u16string>{u"scene", u""}));
    EXPECT_TRUE(state.processMessages[1].arguments.empty());
}

class BrowserWindowTest : public BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"BrowserTestParent";
        RegisterClassW(&windowClass);
        parent_ = CreateWindowExW(0, u"BrowserTestParent", u"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        BrowserComponentTest::TearDown();
    }
    std::u16string ParentText() const {
        return Utf8ToUtf16(std::to_string(reinterpret_cast<LONG_PTR>(parent_)));
    }

    HWND parent_ = nullptr;
};

TEST_F(BrowserWindowTest, ChildBrowserOwnsAWindowInsideItsParentUntilReleased) {
    ComPtr<ICefBrowser> browser = NewCreatedBrowser(ConfigurationWith(
        u"type=\"child\" parent=\"" + ParentText() + u"\" x=\"0\" y=\"0\" cx=\"200\" cy=\"100\""));
    HWND window = nullptr;
    ASSERT_EQ(browser->GetWindowHandle(&window), S_OK);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), parent_);
    EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD, 0);
    browser = nullptr;
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(BrowserWindowTest, ResizeSizesTheWindowAndThePageSeesTheWindowsSize) {
    ComPtr<ICefBrowser> browser = NewCreatedBrowser(ConfigurationWith(
        u"type=\"child\" parent=\"" + ParentText() + u"\" x=\"7\" y=\"9\" cx=\"200\" cy=\"100\""));
    HWND window = nullptr;
    ASSERT_EQ(browser->GetWindowHandle(&window), S_OK);
    std::shared_ptr<TestPage> page = PageOf(browser.Get());
    EXPECT_EQ(page->ViewSize().cx, 200);

    ASSERT_EQ(browser->Resize(320, 240), S_OK);
    RECT placed{};
    ASSERT_TRUE(GetWindowRect(window, &placed));
    POINT origin{placed.left, placed.top};
    ASSERT_TRUE(ScreenToClient(parent_, &origin));
    EXPECT_EQ(origin.x, 7);  // resized where it stands
    EXPECT_EQ(origin.y, 9);
    EXPECT_EQ(placed.right - placed.left, 320);
    EXPECT_EQ(placed.bottom - placed.top, 240);
    EXPECT_EQ(page->ViewSize().cx, 320);
    EXPECT_EQ(page->ViewSize().cy, 240);

    // The host may size the window itself; the page follows its window.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(page->ViewSize().cx, 50);
    EXPECT_EQ(page->ViewSize().cy, 40);
    EXPECT_EQ(Inspect(browser.Get())->frameRate, 0u);  // a windowed browser paints no frames
}

TEST_F(BrowserWindowTest, PopupStartsHiddenWhenItsVisibleStyleIsRemoved) {
    ComPtr<ICefBrowser> browser =
        NewCreatedBrowser(ConfigurationWith(u"type=\"popup\" parent=\"" + ParentText() +
                                            u"\" stylerem=\"268435456\" cx=\"1\" cy=\"1\""));
    HWND window = nullptr;
    ASSERT_EQ(browser->GetWindowHandle(&window), S_OK);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD, 0);
}

TEST_F(BrowserObjectTest, ScriptsReachThePageOnTheComponentThread) {
    auto page = std::make_shared<TestPage>();
    page->AddFrame(u"side", u"about:blank");
    std::vector<std::u16string> seen;
    std::thread::id pageThread;
    page->SetScriptHandler([&](const std::u16string& frame, const std::u16string& script) {
        seen.push_back(frame + u":" + script);
        pageThread = std::this_thread::get_id();
    });
    InstallPage(u"https://a.test/", page);
    ComPtr<ICefBrowser> browser = NewCreatedBrowser();
    OwnedBstr url(u"https://a.test/"), first(u"a();"), second(u"b();"), side(u"side");
    ASSERT_EQ(browser->Navigate(url.Get()), S_OK);
    ASSERT_EQ(browser->ExecuteScript(first.Get()), S_OK);
    ASSERT_EQ(browser->ExecuteScriptInFrame(second.Get(), side.Get()), S_OK);
    ASSERT_TRUE(page->WaitIdle());
    EXPECT_EQ(seen, (std::vector<std::u16string>{u":a();", u"side:b();"}));
    EXPECT_NE(pageThread, std::this_thread::get_id());
}

TEST(ScriptSyntaxCheck, AcceptsValidScriptsAndCatchesBrokenOnes) {
    if (!NodeAvailable()) {
        GTEST_SKIP() << "Node.js is not installed";
    }
    ExpectValidJavaScript(u"OnAsyncCallback(7, 'it\\'s\\r\\nok');");
    EXPECT_NONFATAL_FAILURE(ExpectValidJavaScript(u"OnAsyncCallback(7, 'it's broken');"),
                            "not valid JavaScript");
}

}  // namespace
}  // namespace browser_testing
