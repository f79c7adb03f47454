// "cef" and "3ds" objects: the browser they hold, made offscreen at the object's size, whose
// painted frames become the object's picture; released with the object.
#include <algorithm>
#include <memory>

#include "common/xml/xml_parser.h"
#include "engines/browser/browser_creation.h"
#include "engines/browser/recording_host_test_support.h"
#include "engines/render/object_events.h"
#include "engines/render/render_description.h"
#include "engines/render/render_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/task_mem.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::render::testing {
namespace {

constexpr char16_t kPageUrl[] = u"https://page.test/";

class BrowserObjects : public RenderEngineTest {
protected:
    void SetUp() override {
        RenderEngineTest::SetUp();
        window = ui::testing::CreateRecordingWindow();
        page = std::make_shared<browser_testing::TestPage>();
        browser_testing::InstallPage(kPageUrl, page);
    }
    void TearDown() override {
        DestroyWindow(window);
        RenderEngineTest::TearDown();
    }

    // A browser object of `type`, 64 by 36, telling the test window when it is ready.
    ComPtr<IRenderObject> CreatePageObject(const std::u16string& type = u"cef") {
        const std::string handle = std::to_string(reinterpret_cast<UINT_PTR>(window));
        return Create(u"<object id=\"page\" type=\"" + type +
                      u"\"><bitmapinfoheader biWidth=\"64\" biHeight=\"36\"/><event hWnd=\"" +
                      std::u16string(handle.begin(), handle.end()) +
                      u"\" Msg=\"1049\" wParam=\"5\"/></object>");
    }

    static ComPtr<ICefBrowser> BrowserOf(IRenderObject* object) {
        ComPtr<ICefBrowser> browser;
        object->QueryInterface(uuidof<ICefBrowser>(),
                               reinterpret_cast<void**>(browser.GetAddressOf()));
        return browser;
    }

    // Creates the browser as the host does, from its configuration with the host's edits, and
    // shows the test page in it.
    static void ShowPage(ICefBrowser* browser, const WCHAR* windowType = u"offscreen") {
        BSTR text = nullptr;
        ASSERT_EQ(browser->GetConfiguration(&text), S_OK);
        CJXXMLParser configuration;
        ASSERT_EQ(configuration.Load(text, false), S_OK);
        SysFreeString(text);
        configuration.SetAttribute(u"window\\type", windowType);
        configuration.SetAttribute(u"web_security", u"0");
        configuration.SetAttribute(u"accelerated_compositing", u"1");
        BSTR edited = nullptr;
        ASSERT_EQ(configuration.GetXml(&edited), S_OK);
        EXPECT_EQ(browser->Create(edited), S_OK);
        SysFreeString(edited);
        BSTR url = SysAllocString(kPageUrl);
        EXPECT_EQ(browser->Navigate(url), S_OK);
        SysFreeString(url);
    }

    // Straight BGRA bytes of one colour, given as ARGB.
    static std::vector<BYTE> Frame(int width, int height, std::uint32_t argb) {
        std::vector<std::uint32_t> words = Solid(width, height, argb);
        const auto* bytes = reinterpret_cast<const BYTE*>(words.data());
        return std::vector<BYTE>(bytes, bytes + words.size() * 4);
    }

    std::vector<MSG> Posted() {
        std::vector<MSG> messages;
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
            messages.push_back(message);
        }
        return messages;
    }

    // No frame paints by itself: the page delivers them.
    haldor::ManualClock clock{5000};
    HWND window = nullptr;
    std::shared_ptr<browser_testing::TestPage> page;
};

TEST_F(BrowserObjects, OnlyBrowserObjectsAnswerTheBrowser) {
    struct Case {
        const char16_t* xml;
        bool answers;
    };
    const Case cases[] = {
        {u"<object id=\"a\" type=\"cef\"/>", true},
        {u"<object id=\"b\" type=\"3ds\"/>", true},
        {u"<object id=\"c\" type=\"activex\"/>", false},
        {u"<object id=\"d\" type=\"video\"/>", false},
    };
    for (const Case& c : cases) {
        ComPtr<IRenderObject> object = Create(c.xml);
        ASSERT_TRUE(object);
        EXPECT_EQ(static_cast<bool>(BrowserOf(object.Get())), c.answers)
            << std::string(c.xml, c.xml + std::char_traits<char16_t>::length(c.xml));
    }
    // One browser for each browser object, none for the others.
    EXPECT_EQ(browser_testing::Journal().CountOf("CreateBrowser"), 2u);
}

TEST_F(BrowserObjects, TheBrowserIsOffscreenAtTheObjectsSizeWhateverTheHostAsks) {
    ComPtr<IRenderObject> object = CreatePageObject();
    ComPtr<ICefBrowser> browser = BrowserOf(object.Get());
    ASSERT_TRUE(browser);
    ShowPage(browser.Get(), u"child");
    EXPECT_EQ(page->ViewSize().cx, 64);
    EXPECT_EQ(page->ViewSize().cy, 36);
    HWND browserWindow = reinterpret_cast<HWND>(1);
    EXPECT_EQ(browser->GetWindowHandle(&browserWindow), S_OK);
    EXPECT_EQ(browserWindow, nullptr);
    // The host's own edits reach the browser; its window and frame kind are the object's.
    const std::vector<JournalEntry> created = browser_testing::Journal().EntriesOf("Create");
    ASSERT_EQ(created.size(), 1u);
    for (const char* expected :
         {"web_security=\"0\"", "type=\"offscreen\"", "accelerated_compositing=\"0\""}) {
        EXPECT_NE(created[0].arguments.find(expected), std::string::npos)
            << expected << " in " << created[0].arguments;
    }
}

TEST_F(BrowserObjects, ThePageFollowsTheObjectsSize) {
    ComPtr<IRenderObject> object = CreatePageObject();
    ShowPage(BrowserOf(object.Get()).Get());
    ASSERT_EQ(object->SetInt(u"bitmapinfoheader\\biWidth", 320), S_OK);
    ASSERT_EQ(object->SetInt(u"bitmapinfoheader\\biHeight", 180), S_OK);
    EXPECT_EQ(page->ViewSize().cx, 320);
    EXPECT_EQ(page->ViewSize().cy, 180);
}

// The page is as wide or as tall as the object, up to the largest side the engine composes; a
// side one pixel larger is refused, and the page keeps its size.
TEST_F(BrowserObjects, ThePageSideFollowsTheObjectUpToItsLimitAndNotOnePast) {
    ComPtr<IRenderObject> object = CreatePageObject();
    ShowPage(BrowserOf(object.Get()).Get());
    const struct {
        const char16_t* side;
        LONG value;
        HRESULT result;
        LONG pageWidth;
        LONG pageHeight;
    } cases[] = {
        {u"bitmapinfoheader\\biWidth", kMaxPictureSide, S_OK, kMaxPictureSide, 36},
        {u"bitmapinfoheader\\biWidth", kMaxPictureSide + 1, E_INVALIDARG, kMaxPictureSide, 36},
        {u"bitmapinfoheader\\biWidth", 64, S_OK, 64, 36},
        {u"bitmapinfoheader\\biHeight", -kMaxPictureSide, S_OK, 64, kMaxPictureSide},
        {u"bitmapinfoheader\\biHeight", kMaxPictureSide + 1, E_INVALIDARG, 64, kMaxPictureSide},
        {u"bitmapinfoheader\\biHeight", -(kMaxPictureSide + 1), E_INVALIDARG, 64, kMaxPictureSide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        EXPECT_EQ(object->SetInt(c.side, c.value), c.result);
        EXPECT_EQ(page->ViewSize().cx, c.pageWidth);
        EXPECT_EQ(page->ViewSize().cy, c.pageHeight);
    }
}

TEST_F(BrowserObjects, PaintedFramesAreThePictureAndTheFirstMakesTheObjectReady) {
    for (const char16_t* type : {u"cef", u"3ds"}) {
        ComPtr<IRenderObject> object = CreatePageObject(type);
        ComPtr<ICefBrowser> browser = BrowserOf(object.Get());
        ASSERT_TRUE(browser);
        ShowPage(browser.Get());
        LONG width = 0;
        LONG height = 0;
        EXPECT_EQ(object->GetPair(u"NativeSize", &width, &height), E_FAIL);
        EXPECT_EQ(hooks->ObjectState(u"page"), 0);

        ASSERT_EQ(page->DeliverFrame(4, 2, Frame(4, 2, 0xFF00FF00)).get(), S_OK);
        ASSERT_EQ(page->DeliverFrame(4, 2, Frame(4, 2, 0x800000FF)).get(), S_OK);

        std::optional<Picture> picture = hooks->Composed(u"page");
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 4);
        EXPECT_EQ(picture->height, 2);
        EXPECT_EQ(PixelAt(*picture, 3, 1), 0x80000080u);  // the latest, premultiplied
        EXPECT_EQ(object->GetPair(u"NativeSize", &width, &height), S_OK);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 2);
        LONGLONG frames = 0;
        EXPECT_EQ(object->GetInt64(u"stats\\frames", &frames), S_OK);
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(hooks->ObjectState(u"page"), kObjectReady);
        const std::vector<MSG> posted = Posted();
        ASSERT_EQ(posted.size(), 1u);  // ready once, not at every frame
        EXPECT_EQ(posted[0].message, 1049u);
        EXPECT_EQ(posted[0].wParam, 5u);
        EXPECT_EQ(posted[0].lParam, kObjectReady);
    }
}

TEST_F(BrowserObjects, ASceneDrawsThePage) {
    ComPtr<IRenderObject> object = CreatePageObject();
    ShowPage(BrowserOf(object.Get()).Get());
    ASSERT_EQ(page->DeliverFrame(2, 2, Frame(2, 2, 0xFFFF0000)).get(), S_OK);
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"scene\" type=\"scene\"><bitmapinfoheader biWidth=\"8\" biHeight=\"4\"/>"
        u"<object id=\"page\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" cy=\"1\"/></object></object>");
    BYTE* block = nullptr;
    ASSERT_EQ(scene->GrabPicture(&block), S_OK);
    CoTaskMemFree(block);
    std::optional<Picture> picture = hooks->Composed(u"scene");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(PixelAt(*picture, 1, 1), 0u);
    EXPECT_EQ(PixelAt(*picture, 6, 2), 0xFFFF0000u);
}

TEST_F(BrowserObjects, TheAttachedPageCallbackIsTheBrowsersAndTheFrameCallbackIsTheObjects) {
    ComPtr<IRenderObject> object = CreatePageObject();
    ComPtr<ICefBrowser> browser = BrowserOf(object.Get());
    ComPtr<browser_testing::RecordingHost> host(new browser_testing::RecordingHost);
    ASSERT_EQ(object->AttachObject(u"Cef:Callback", 0, static_cast<ICefBrowserCB*>(host.Get())),
              S_OK);
    ShowPage(browser.Get());
    ASSERT_TRUE(page->WaitIdle());
    const std::vector<std::string> events = host->Names();
    EXPECT_NE(std::find(events.begin(), events.end(), "LoadStart https://page.test/"), events.end())
        << ::testing::PrintToString(events);

    EXPECT_EQ(browser->SetRenderCallback(host.Get()), E_ACCESSDENIED);
    ASSERT_EQ(page->DeliverFrame(1, 1, Frame(1, 1, 0xFF0000FF)).get(), S_OK);
    EXPECT_TRUE(host->LastFrame().empty());
    EXPECT_TRUE(hooks->Composed(u"page").has_value());

    // Detaching takes the callback back from the browser: the host hears nothing more.
    ASSERT_EQ(object->AttachObject(u"Cef:Callback", 0, nullptr), S_OK);
    const std::size_t heard = host->Events().size();
    EXPECT_EQ(page->RaiseTitle(u"later").get(), E_UNEXPECTED);
    EXPECT_EQ(host->Events().size(), heard);
}

TEST_F(BrowserObjects, ReleasingTheObjectClosesItsBrowser) {
    ComPtr<IRenderObject> object = CreatePageObject();
    ShowPage(BrowserOf(object.Get()).Get());
    ASSERT_FALSE(page->BrowserId().empty());
    object.Reset();
    EXPECT_TRUE(page->BrowserId().empty());
    EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u);
    // A frame after the object went reaches nobody.
    EXPECT_NE(page->DeliverFrame(1, 1, Frame(1, 1, 0xFF000000)).get(), S_OK);
}

// The host hands its own browser as the object's data source: the object shows that browser's
// frames, and letting the object go leaves the browser and its page callback to the host.
TEST_F(BrowserObjects, AHostBrowserGivenAsSourceIsShownAndStaysTheHosts) {
    ComPtr<ICefBrowser> own;
    ASSERT_EQ(MakeBrowser(own), S_OK);
    ComPtr<browser_testing::RecordingHost> host(new browser_testing::RecordingHost);
    ASSERT_EQ(own->SetCallback(host.Get()), S_OK);
    ShowPage(own.Get());
    ASSERT_TRUE(page->WaitIdle());

    ComPtr<IRenderObject> object;
    ASSERT_EQ(engine->CreateObject(u"<object id=\"page\" type=\"cef\"><bitmapinfoheader/></object>",
                                   reinterpret_cast<const BYTE*>(own.Get()), object.GetAddressOf()),
              S_OK);
    const std::size_t browsers = browser_testing::LiveObjects().Count();
    ASSERT_EQ(page->DeliverFrame(2, 1, Frame(2, 1, 0xFF00FF00)).get(), S_OK);
    std::optional<Picture> picture = hooks->Composed(u"page");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(PixelAt(*picture, 1, 0), 0xFF00FF00u);

    object.Reset();
    EXPECT_EQ(browser_testing::LiveObjects().Count(), browsers);
    EXPECT_FALSE(page->BrowserId().empty());
    const std::size_t heard = host->Events().size();
    EXPECT_EQ(page->RaiseTitle(u"still here").get(), S_OK);
    EXPECT_GT(host->Events().size(), heard);
}

TEST_F(BrowserObjects, WithoutABrowserThereIsNoObject) {
    browser_testing::Failures().Add("CreateBrowser", E_OUTOFMEMORY);
    ComPtr<IRenderObject> object;
    EXPECT_EQ(engine->CreateObject(u"<object id=\"page\" type=\"cef\"/>", nullptr,
                                   object.ReleaseAndGetAddressOf()),
              E_OUTOFMEMORY);
    EXPECT_FALSE(object);
    EXPECT_EQ(render_testing::LiveObjects().Count(), 1u);  // the engine alone
}

}  // namespace
}  // namespace haldor::render::testing
