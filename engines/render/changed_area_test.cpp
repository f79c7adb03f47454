// A scene whose sources bring new frames is drawn again only where they show; what that draws
// over the last composition must be, pixel for pixel, what composing the whole scene afresh
// draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/render/picture_copy.h"
#include "engines/render/render_test_support.h"
#include "engines/render/video_frame_sink.h"
#include "platform/text/convert.h"

namespace haldor::render::testing {
namespace {

constexpr int kSceneWidth = 40;
constexpr int kSceneHeight = 24;
constexpr int kFrameWidth = 12;
constexpr int kFrameHeight = 8;

std::u16string SceneXml(const std::u16string& id, int width, int height,
                        const std::u16string& children) {
    return u"<object id=\"" + id + u"\" type=\"scene\"><bitmapinfoheader biWidth=\"" +
           Utf8ToUtf16(std::to_string(width)) + u"\" biHeight=\"" +
           Utf8ToUtf16(std::to_string(height)) + u"\" biCompression=\"0\" biBitCount=\"0\" />" +
           children + u"</object>";
}

std::u16string BitmapXml(const std::u16string& id, int width, int height) {
    return u"<object id=\"" + id + u"\" type=\"bitmap\"><bitmapinfoheader biWidth=\"" +
           Utf8ToUtf16(std::to_string(width)) + u"\" biHeight=\"-" +
           Utf8ToUtf16(std::to_string(height)) + u"\" biBitCount=\"32\"/></object>";
}

// Distinct colours, every third pixel half transparent, so that sampling or blending mistakes
// show.
std::vector<std::uint32_t> ThirdsTranslucent(int width, int height, int seed) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t alpha = i % 3 == 0 ? 0x80 : 0xFF;
        pixels.push_back((alpha << 24) | (((i + seed) * 37 % 256) << 16) |
                         (((i + seed) * 91 % 256) << 8) | (255 - (i + seed) * 13 % 256));
    }
    return pixels;
}

// Frame `n` of the camera (straight BGRA): colours that follow the frame, a translucent row,
// and a white box that moves along the bottom.
std::vector<std::uint32_t> CameraFrame(int n) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const bool box = y >= 5 && x >= n % 9 && x < n % 9 + 3;
            const std::uint32_t alpha = y == 2 ? 0x60 : 0xFF;
            pixels.push_back(box ? 0xFFFFFFFFu
                                 : (alpha << 24) | ((x * 20 + n * 7) % 256 << 16) |
                                       ((y * 30 + n * 11) % 256 << 8) | (n * 50 % 256));
        }
    }
    return pixels;
}

ComPtr<IRenderEngine> NewEngine() {
    ComPtr<IRenderEngine> engine;
    EXPECT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                               reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf())),
              S_OK);
    return engine;
}

// A case's objects in one engine: a backdrop and a title picture, the camera, the case's own
// objects and the program scene "s", which is watched so that every frame composes it.
class Stage {
public:
    Stage(IRenderEngine* engine, const std::vector<std::u16string>& extra,
          const std::u16string& children)
        : m_engine(engine) {
        const std::vector<std::uint32_t> backdrop = ThirdsTranslucent(20, 12, 0);
        const std::vector<std::uint32_t> title = ThirdsTranslucent(8, 2, 5);
        m_objects.push_back(CreateIn(engine, BitmapXml(u"backdrop", 20, 12), backdrop.data()));
        m_objects.push_back(CreateIn(engine, BitmapXml(u"title", 8, 2), title.data()));
        ComPtr<IRenderObject> camera = CreateIn(engine, u"<object id=\"cam\" type=\"video\"/>");
        EXPECT_EQ(camera->QueryInterface(uuidof<IVideoFrameSink>(),
                                         reinterpret_cast<void**>(m_sink.GetAddressOf())),
                  S_OK);
        EXPECT_EQ(m_sink->StartStream(kFrameWidth, kFrameHeight), S_OK);
        m_objects.push_back(camera);
        for (const std::u16string& xml : extra) {
            m_objects.push_back(CreateIn(engine, xml));
        }
        m_scene = CreateIn(engine, SceneXml(u"s", kSceneWidth, kSceneHeight, children));
        LONGLONG frames = 0;
        EXPECT_EQ(m_scene->GetInt64(u"stats\\frames", &frames), S_OK);
    }

    HRESULT Deliver(int n) {
        const std::vector<std::uint32_t> frame = CameraFrame(n);
        return m_sink->DeliverFrame(0, reinterpret_cast<const BYTE*>(frame.data()),
                                    static_cast<LONG>(frame.size() * 4));
    }

    Picture Compose() {
        EXPECT_EQ(m_engine->RenderFrame(0), S_OK);
        return render_testing::RenderEngineHooks::Of(m_engine)->Composed(u"s").value_or(Picture{});
    }

private:
    IRenderEngine* m_engine;
    std::vector<ComPtr<IRenderObject>> m_objects;
    ComPtr<IVideoFrameSink> m_sink;
    ComPtr<IRenderObject> m_scene;
};

// The camera between a backdrop and a translucent title that covers its lower part.
const std::u16string kBackdrop =
    u"<object id=\"backdrop\" pos=\"9\" minfilter=\"1\"><pos x=\"0\" y=\"0\" cx=\"1\" "
    u"cy=\"1\"/></object>";
const std::u16string kTitle =
    u"<object id=\"title\" pos=\"9\"><pos x=\"0.05\" y=\"0.5\" cx=\"0.9\" cy=\"0.3\"/></object>";

std::u16string Camera(const std::u16string& attributes, const std::u16string& pos,
                      const std::u16string& inside = u"") {
    return u"<object id=\"cam\" pos=\"9\"" + attributes + u"><pos " + pos + u"/>" + inside +
           u"</object>";
}

const std::u16string kCameraPlace = u"x=\"0.3\" y=\"0.1\" cx=\"0.65\" cy=\"0.6\"";

TEST_F(RenderEngineTest, ACameraFrameDrawsOnlyWhereItShowsAndAsTheWholeSceneWould) {
    const struct {
        const char* name;
        std::vector<std::u16string> extra;
        std::u16string children;
        // Whether a new frame draws only a part of the scene.
        bool partly;
    } cases[] = {
        {"between pictures, enlarged",
         {},
         kBackdrop + Camera(u" minfilter=\"1\"", kCameraPlace) + kTitle,
         true},
        {"nearest sampling, reduced",
         {},
         kBackdrop + Camera(u"", u"x=\"0.3\" y=\"0.1\" cx=\"0.2\" cy=\"0.2\"") + kTitle,
         true},
        {"cropped, tinted and half transparent",
         {},
         kBackdrop +
             Camera(u" minfilter=\"1\" color=\"2164228160\"", kCameraPlace,
                    u"<crop left=\"0.1\" top=\"0.2\" right=\"0.15\" bottom=\"0\"/>") +
             kTitle,
         true},
        {"turned a quarter",
         {},
         kBackdrop + Camera(u" minfilter=\"1\"", kCameraPlace + u" rotate=\"90\"") + kTitle,
         true},
        {"on a quad",
         {},
         kBackdrop +
             Camera(u" minfilter=\"1\"", kCameraPlace +
                                             u" xyz=\"0.3,0.1,0,0.95,0.2,0.3,0.9,0.7,0,0.35,0.6,0\""
                                             u" xyz_c=\"0.6,0.4\"") +
             kTitle,
         true},
        {"under a picture on a quad wider than it",
         {},
         kBackdrop + Camera(u"", u"x=\"0.4\" y=\"0.1\" cx=\"0.2\" cy=\"0.6\"") +
             u"<object id=\"title\" pos=\"9\" minfilter=\"1\"><pos x=\"0\" y=\"0.3\" cx=\"1\" "
             u"cy=\"0.3\" xyz=\"0,0.3,0,1,0.25,0.2,1,0.65,0,0,0.6,0\" xyz_c=\"0.5,0.45\"/>"
             u"</object>",
         true},
        {"under a translucent filled rectangle",
         {},
         kBackdrop + Camera(u" minfilter=\"1\"", kCameraPlace) +
             u"<object type=\"fillrect\" pos=\"9\" color=\"2147483903\"><pos x=\"0.5\" y=\"0\" "
             u"cx=\"0.2\" cy=\"1\"/></object>",
         true},
        {"in a group drawn in its own frame",
         {u"<object id=\"group\" type=\"sceneobjects\">" + kTitle +
          Camera(u" minfilter=\"1\"", kCameraPlace) + u"</object>"},
         kBackdrop + u"<object id=\"group\" pos=\"9\"><pos x=\"0.1\" y=\"0.2\" cx=\"0.5\" "
                     u"cy=\"0.5\"/></object>",
         true},
        {"in a scene drawn scaled",
         {SceneXml(u"inner", 20, 12, kTitle + Camera(u"", kCameraPlace))},
         kBackdrop + u"<object id=\"inner\" pos=\"9\" minfilter=\"1\"><pos x=\"0.2\" y=\"0.3\" "
                     u"cx=\"0.7\" cy=\"0.6\"/></object>",
         true},
        {"in a scene drawn whole at its own size, under a still picture",
         {SceneXml(u"inner", kSceneWidth, kSceneHeight,
                   kBackdrop + Camera(u" minfilter=\"1\"", kCameraPlace))},
         u"<object id=\"inner\" pos=\"9\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/></object>" +
             kTitle,
         true},
        {"in a scene drawn turned",
         {SceneXml(u"inner", 20, 12, Camera(u"", kCameraPlace))},
         kBackdrop + u"<object id=\"inner\" pos=\"9\"><pos x=\"0.2\" y=\"0.1\" cx=\"0.5\" "
                     u"cy=\"0.5\" rotate=\"270\"/></object>",
         true},
        {"in a scene drawn through a colour matrix",
         {SceneXml(u"inner", 20, 12, Camera(u"", kCameraPlace))},
         kBackdrop + u"<object id=\"inner\" pos=\"9\"><pos x=\"0.1\" y=\"0.1\" cx=\"0.5\" "
                     u"cy=\"0.5\"/><pixshader text=\"{ccshader_nokeycc}\" "
                     u"regs2=\"0,0,0,1,0|1,0,1,0,0|2,1,0,0,0|3,0,0,0,1\"/></object>",
         true},
        {"as the mask of a picture it does not cover",
         {},
         kBackdrop +
             u"<object id=\"title\" pos=\"9\" addonobj=\"cam\"><pos x=\"0.1\" y=\"0.7\" "
             u"cx=\"0.3\" cy=\"0.3\"/><pixshader text=\"{shader_maskedgebitmap}\" "
             u"regs2=\"0,0,0,1,1\"/>"
             u"</object>" +
             Camera(u"", u"x=\"0.6\" y=\"0\" cx=\"0.3\" cy=\"0.3\""),
         true},
        {"beside an outline, which is drawn only whole",
         {},
         kBackdrop + Camera(u" minfilter=\"1\"", kCameraPlace) +
             u"<object type=\"rect\" pos=\"9\" color=\"4294901760\"><pos x=\"0.1\" y=\"0.1\" "
             u"cx=\"0.3\" cy=\"0.3\"/></object>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(engine.Get(), c.extra, c.children);
        ASSERT_EQ(stage.Deliver(0), S_OK);
        stage.Compose();
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE("frame " + std::to_string(n));
            ASSERT_EQ(stage.Deliver(n), S_OK);
            const Picture drawn = stage.Compose();
            const PixelRect area = hooks->ComposedArea(u"s").value_or(PixelRect{});
            const PixelRect whole{0, 0, kSceneWidth, kSceneHeight};
            if (c.partly) {
                EXPECT_FALSE(area.Empty());
                EXPECT_NE(area, whole) << "a new frame draws only where it shows";
            } else {
                EXPECT_EQ(area, whole);
            }
            // The same objects in an engine of their own, composed from nothing.
            ComPtr<IRenderEngine> fresh = NewEngine();
            Picture expected;
            {
                Stage afresh(fresh.Get(), c.extra, c.children);
                ASSERT_EQ(afresh.Deliver(n), S_OK);
                expected = afresh.Compose();
            }
            ASSERT_EQ(drawn.width, expected.width);
            ASSERT_EQ(drawn.height, expected.height);
            int differing = 0;
            for (int y = 0; y < drawn.height; ++y) {
                for (int x = 0; x < drawn.width; ++x) {
                    if (PixelAt(drawn, x, y) != PixelAt(expected, x, y) && differing++ < 3) {
                        ADD_FAILURE()
                            << "pixel (" << x << ", " << y << "): " << std::hex
                            << PixelAt(drawn, x, y) << " instead of " << PixelAt(expected, x, y);
                    }
                }
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

// A frame changes what scenes showing it draw, and nothing else: a scene without the camera
// keeps its composition and its serial; a change of anything but a frame draws the whole scene.
TEST_F(RenderEngineTest, ASceneWithoutTheCameraKeepsItsCompositionAndOtherChangesDrawItWhole) {
    Stage stage(engine.Get(), {}, kBackdrop + Camera(u"", kCameraPlace));
    const std::vector<std::uint32_t> backdrop = ThirdsTranslucent(20, 12, 0);
    auto still =
        CreateIn(engine.Get(), SceneXml(u"still", kSceneWidth, kSceneHeight, kBackdrop + kTitle));
    LONGLONG frames = 0;
    ASSERT_EQ(still->GetInt64(u"stats\\frames", &frames), S_OK);
    ComPtr<IRenderPictureCopy> copy;
    ASSERT_EQ(still->QueryInterface(uuidof<IRenderPictureCopy>(),
                                    reinterpret_cast<void**>(copy.GetAddressOf())),
              S_OK);
    const auto serial = [&copy] { return CopySerial(*copy.Get()); };
    ASSERT_EQ(stage.Deliver(0), S_OK);
    stage.Compose();
    const ULONGLONG kept = serial();
    const std::optional<Picture> before = hooks->Composed(u"still");
    ASSERT_TRUE(before.has_value());

    ASSERT_EQ(stage.Deliver(1), S_OK);
    stage.Compose();
    EXPECT_EQ(serial(), kept);
    EXPECT_EQ(hooks->Composed(u"still")->pixels, before->pixels);
    const PixelRect cameraPlace{12, 2, 38, 17};
    EXPECT_EQ(hooks->ComposedArea(u"s"), cameraPlace);

    // A frame and a new picture under the backdrop's id in the same frame: the whole of both.
    ASSERT_EQ(stage.Deliver(2), S_OK);
    auto reloaded = CreateIn(engine.Get(), BitmapXml(u"backdrop", 20, 12), backdrop.data());
    stage.Compose();
    EXPECT_NE(serial(), kept);
    const PixelRect whole{0, 0, kSceneWidth, kSceneHeight};
    EXPECT_EQ(hooks->ComposedArea(u"still"), whole);
    EXPECT_EQ(hooks->ComposedArea(u"s"), whole);
}

// The program's window shows the composition scaled to its size: a new frame changes the
// window's picture only where the scaled changed part lands, and what it shows is, pixel for
// pixel, the whole composition scaled afresh, enlarged or reduced.
TEST_F(RenderEngineTest, AWindowShowsTheChangedPartScaledAsTheWholeCompositionWould) {
    const struct {
        int width;
        int height;
    } sizes[] = {{17, 11}, {61, 37}, {100, 13}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        HWND window = CreateRenderTargetWindow(size.width, size.height);
        ASSERT_NE(window, nullptr);
        const std::u16string renderLine =
            u"<render left=\"0\" top=\"0\" right=\"" + Utf8ToUtf16(std::to_string(size.width)) +
            u"\" bottom=\"" + Utf8ToUtf16(std::to_string(size.height)) + u"\" hwnd=\"" +
            Utf8ToUtf16(std::to_string(reinterpret_cast<std::intptr_t>(window))) +
            u"\" mode=\"0\" />";
        const std::u16string children =
            renderLine + kBackdrop + Camera(u" minfilter=\"1\"", kCameraPlace) + kTitle;
        Stage stage(engine.Get(), {}, children);
        ASSERT_EQ(stage.Deliver(0), S_OK);
        stage.Compose();
        for (int n = 1; n <= 3; ++n) {
            ASSERT_EQ(stage.Deliver(n), S_OK);
            stage.Compose();
            EXPECT_NE(hooks->ComposedArea(u"s"), (PixelRect{0, 0, kSceneWidth, kSceneHeight}));
            const std::optional<Picture> shown = hooks->Presented(u"s");
            ASSERT_TRUE(shown.has_value());
            ComPtr<IRenderEngine> fresh = NewEngine();
            std::optional<Picture> expected;
            {
                Stage afresh(fresh.Get(), {}, children);
                ASSERT_EQ(afresh.Deliver(n), S_OK);
                afresh.Compose();
                expected = render_testing::RenderEngineHooks::Of(fresh.Get())->Presented(u"s");
            }
            ASSERT_TRUE(expected.has_value());
            ASSERT_EQ(shown->width, size.width);
            ASSERT_EQ(shown->height, size.height);
            EXPECT_EQ(shown->pixels, expected->pixels) << "frame " << n;
        }
        DestroyWindow(window);
    }
}

}  // namespace
}  // namespace haldor::render::testing
