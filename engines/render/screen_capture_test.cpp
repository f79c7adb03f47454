// "screen" objects: regions of the synthetic desktop and window surfaces as pictures, and the
// `screen` descriptions that say which.
#include "engines/render/screen_capture.h"

#include "common/xml/xml_dom.h"
#include "engines/render/render_test_support.h"
#include "platform/com/task_mem.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_surface.h"

namespace haldor::render::testing {
namespace {

constexpr int kMonitorWidth = 8;
constexpr int kMonitorHeight = 4;

// The desktop pixel at (x, y): opaque and different everywhere.
std::uint32_t DesktopPixel(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x + 1);
}

std::u16string HandleText(HWND window) {
    const std::string text = std::to_string(reinterpret_cast<UINT_PTR>(window));
    return std::u16string(text.begin(), text.end());
}

class ScreenCapture : public RenderEngineTest {
protected:
    void SetUp() override {
        RenderEngineTest::SetUp();
        const RECT monitor{0, 0, kMonitorWidth, kMonitorHeight};
        ui::testing::SetMonitors({{monitor, monitor, u"\\\\.\\DISPLAY1", 96, true}});
        std::vector<std::uint32_t> desktop;
        for (int y = 0; y < kMonitorHeight; ++y) {
            for (int x = 0; x < kMonitorWidth; ++x) {
                desktop.push_back(DesktopPixel(x, y));
            }
        }
        ASSERT_TRUE(ui::testing::SetDesktopPicture(0, desktop));
    }
    void TearDown() override {
        ui::testing::SetDesktopPicture(0, {});
        ui::testing::SetMonitors({});
        RenderEngineTest::TearDown();
    }

    ComPtr<IRenderObject> CreateScreen(std::u16string_view screenText,
                                       std::u16string_view type = u"screen") {
        // The description goes through the DOM, which escapes it into the attribute.
        xml::Document document;
        EXPECT_EQ(document.LoadXml(u"<object id=\"screen\"><data/></object>"), S_OK);
        EXPECT_EQ(document.DocumentElement().SetAttribute(u"type", type), S_OK);
        EXPECT_EQ(
            document.DocumentElement().ChildElement(u"data").SetAttribute(u"filename", screenText),
            S_OK);
        return Create(std::u16string(document.Xml().str()));
    }

    // The screen object drawn over a whole scene of this size, in one frame.
    std::optional<Picture> SceneOfScreen(int width, int height) {
        const std::string size =
            "biWidth=\"" + std::to_string(width) + "\" biHeight=\"" + std::to_string(height) + "\"";
        ComPtr<IRenderObject> scene = Create(
            u"<object id=\"scene\" type=\"scene\"><bitmapinfoheader " +
            std::u16string(size.begin(), size.end()) + u"/><object id=\"screen\"/></object>");
        BYTE* block = nullptr;
        EXPECT_EQ(scene->GrabPicture(&block), S_OK);
        CoTaskMemFree(block);
        return hooks->Composed(u"scene");
    }

    static std::optional<SIZE> NativeSize(IRenderObject* object) {
        SIZE size{};
        if (object->GetPair(u"NativeSize", &size.cx, &size.cy) != S_OK) {
            return std::nullopt;
        }
        return size;
    }
};

TEST_F(ScreenCapture, ARegionOfTheDesktopIsTheObjectsPicture) {
    for (const std::u16string_view type : {u"screen", u"screenw8", u"screenw10"}) {
        SCOPED_TRACE(std::string(type.begin(), type.end()));
        ComPtr<IRenderObject> screen = CreateScreen(
            u"<screen left=\"2\" top=\"1\" width=\"4\" height=\"2\" hwnd=\"0\"/>", type);
        const std::optional<SIZE> size = NativeSize(screen.Get());
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->cx, 4);
        EXPECT_EQ(size->cy, 2);
        const std::optional<Picture> picture = SceneOfScreen(4, 2);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(PixelAt(*picture, 0, 0), DesktopPixel(2, 1));
        EXPECT_EQ(PixelAt(*picture, 3, 1), DesktopPixel(5, 2));
        LONGLONG frames = 0;
        ASSERT_EQ(screen->GetInt64(u"stats\\frames", &frames), S_OK);
        EXPECT_EQ(frames, 1);
    }
}

// A capture changes by itself, with no call to the engine: a scene showing it is composed
// afresh every frame, even inside another scene composed from nothing else.
TEST_F(ScreenCapture, AScreenShowsItsNewPictureInEveryFrame) {
    ComPtr<IRenderObject> screen =
        CreateScreen(u"<screen left=\"2\" top=\"1\" width=\"4\" height=\"2\" hwnd=\"0\"/>");
    ComPtr<IRenderObject> inner = Create(
        u"<object id=\"inner\" type=\"scene\"><bitmapinfoheader biWidth=\"4\" biHeight=\"2\"/>"
        u"<object id=\"screen\"/></object>");
    ComPtr<IRenderObject> outer = Create(
        u"<object id=\"outer\" type=\"scene\"><bitmapinfoheader biWidth=\"4\" biHeight=\"2\"/>"
        u"<object id=\"inner\"/></object>");
    LONGLONG frames = 0;
    ASSERT_EQ(outer->GetInt64(u"stats\\frames", &frames), S_OK);  // composed every frame
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<std::uint32_t> desktop(kMonitorWidth * kMonitorHeight, 0xFF000000 | frame);
        ASSERT_TRUE(ui::testing::SetDesktopPicture(0, desktop));
        ASSERT_EQ(engine->RenderFrame(0), S_OK);
        const std::optional<Picture> picture = hooks->Composed(u"outer");
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(PixelAt(*picture, 1, 1), 0xFF000000 | frame);
    }
}

TEST_F(ScreenCapture, AnEmptyRegionIsThePrimaryMonitor) {
    ComPtr<IRenderObject> screen = CreateScreen(u"<screen left=\"3\" top=\"1\"/>");
    const std::optional<SIZE> size = NativeSize(screen.Get());
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->cx, kMonitorWidth);
    EXPECT_EQ(size->cy, kMonitorHeight);
    const std::optional<Picture> picture = SceneOfScreen(kMonitorWidth, kMonitorHeight);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(PixelAt(*picture, 0, 0), DesktopPixel(0, 0));
    EXPECT_EQ(PixelAt(*picture, 7, 3), DesktopPixel(7, 3));
}

TEST_F(ScreenCapture, AWindowsSurfaceIsTheObjectsPictureWhileTheWindowLives) {
    HWND window = ui::testing::CreateRecordingWindow();
    const std::vector<std::uint32_t> surface = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                0xFFFFFFFF, 0xFF000000, 0x80000080};
    ASSERT_TRUE(PresentToWindowSurface(window, surface.data(), 3, 2, 12));
    // The region is ignored when a window is named.
    ComPtr<IRenderObject> screen = CreateScreen(
        u"<screen left=\"0\" top=\"0\" width=\"8\" "
        u"height=\"4\" hwnd=\"" +
        HandleText(window) + u"\"/>");
    std::optional<SIZE> size = NativeSize(screen.Get());
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->cx, 3);
    EXPECT_EQ(size->cy, 2);
    std::optional<Picture> picture = SceneOfScreen(3, 2);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixels, surface);

    DestroyWindow(window);
    EXPECT_FALSE(NativeSize(screen.Get()).has_value());
    ASSERT_EQ(engine->RenderFrame(0), S_OK);  // the scene is gone: nothing composes the screen
    ComPtr<IRenderObject> scene = Create(
        u"<object id=\"scene2\" type=\"scene\"><bitmapinfoheader biWidth=\"3\" "
        u"biHeight=\"2\"/><object id=\"screen\"/></object>");
    BYTE* block = nullptr;
    ASSERT_EQ(scene->GrabPicture(&block), S_OK);
    CoTaskMemFree(block);
    picture = hooks->Composed(u"scene2");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(PixelAt(*picture, 0, 0), 0u);
    EXPECT_FALSE(hooks->Composed(u"screen").has_value());
}

TEST_F(ScreenCapture, UnusableDescriptionsGiveNoPictureAndNoSize) {
    HWND gone = ui::testing::CreateRecordingWindow();
    DestroyWindow(gone);
    HWND blank = ui::testing::CreateRecordingWindow();  // nothing presented to it yet
    const std::u16string cases[] = {
        u"",
        u"not xml",
        u"<region left=\"0\" top=\"0\" width=\"4\" height=\"2\"/>",
        u"<screen left=\"0\" top=\"0\" width=\"8193\" height=\"2\"/>",
        u"<screen left=\"2147483647\" top=\"0\" width=\"10\" height=\"2\"/>",
        u"<screen hwnd=\"" + HandleText(gone) + u"\"/>",
        u"<screen hwnd=\"" + HandleText(blank) + u"\"/>",
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        ComPtr<IRenderObject> screen = CreateScreen(text);
        EXPECT_FALSE(NativeSize(screen.Get()).has_value());
        const std::optional<Picture> picture = SceneOfScreen(4, 2);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(PixelAt(*picture, 1, 1), 0u);
        EXPECT_FALSE(hooks->Composed(u"screen").has_value());
    }
    DestroyWindow(blank);
}

TEST_F(ScreenCapture, AScreenWhoseSizeIsKnownTellsItIsReadyWhenMade) {
    HWND window = ui::testing::CreateRecordingWindow();
    const std::u16string event =
        u"<event hWnd=\"" + HandleText(window) + u"\" Msg=\"1049\" wParam=\"7\"/>";
    const auto create = [this, &event](std::u16string_view screenText) {
        return Create(u"<object id=\"screen\" type=\"screen\"><data filename=\"" +
                      std::u16string(screenText) + u"\"/>" + event + u"</object>");
    };
    ComPtr<IRenderObject> known = create(u"&lt;screen left=&quot;1&quot; width=&quot;2&quot;/&gt;");
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, 1049u);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, 3);
    EXPECT_EQ(hooks->ObjectState(u"screen"), 3);
    known.Reset();

    ComPtr<IRenderObject> unknown = create(u"not a screen");
    EXPECT_FALSE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(hooks->ObjectState(u"screen"), 0);
    unknown.Reset();
    DestroyWindow(window);
}

TEST(ScreenSourceText, RegionsAndWindowsAreReadFromTheDescription) {
    std::optional<ScreenSource> source = ReadScreenSource(
        u"<screen left=\"-10\" top=\"5\" width=\"20\" height=\"30\" hwnd=\"0\" "
        u"module=\"x.exe\"/>");
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->window, nullptr);
    EXPECT_EQ(source->area.left, -10);
    EXPECT_EQ(source->area.top, 5);
    EXPECT_EQ(source->area.right, 10);
    EXPECT_EQ(source->area.bottom, 35);

    source = ReadScreenSource(u"<screen hwnd=\"18446744073709551615\"/>");
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(source->window), ~UINT_PTR{0});

    EXPECT_FALSE(ReadScreenSource(u"<screen width=\"4\" height=\"8193\"/>").has_value());
    EXPECT_FALSE(ReadScreenSource(u"<screen").has_value());
}

}  // namespace
}  // namespace haldor::render::testing
