// Pixel probes of composition on small canvases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engines/render/picture_copy.h"
#include "engines/render/render_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/task_mem.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/picture/picture_decoders.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace haldor::render::testing {
namespace {

class CompositionTest : public RenderEngineTest {
protected:
    // The scene's composition for a fresh frame.
    Picture Compose(IRenderObject* scene, const std::u16string& id) {
        LONGLONG frames = 0;
        EXPECT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);  // watched from now on
        EXPECT_EQ(engine->RenderFrame(0), S_OK);
        auto picture = hooks->Composed(id);
        EXPECT_TRUE(picture.has_value());
        return picture.value_or(Picture{});
    }

    haldor::ManualClock m_clock{1000};
};

std::u16string Decimal(std::int64_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string Scene(const std::u16string& id, int width, int height,
                     const std::u16string& children) {
    return u"<object id=\"" + id + u"\" type=\"scene\">\r\n\t<bitmapinfoheader biWidth=\"" +
           Decimal(width) + u"\" biHeight=\"" + Decimal(height) +
           u"\" biCompression=\"0\" biBitCount=\"0\" />\r\n" + children + u"</object>";
}

TEST_F(CompositionTest, PlacesAndCropsAPicture) {
    // Left half red, right half blue; the crop keeps the blue half, drawn at the lower right.
    auto picture = CreateBitmap(u"pic", 4, 2, {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue});
    auto scene = Create(Scene(u"s", 8, 4,
                              u"<object id=\"pic\" pos=\"9\" color=\"4294967295\">"
                              u"<pos x=\"0.5\" y=\"0.5\" cx=\"0.5\" cy=\"0.5\"/>"
                              u"<crop left=\"0.5\" top=\"0\" right=\"0\" bottom=\"0\"/></object>"));
    const Picture out = Compose(scene.Get(), u"s");
    ASSERT_EQ(out.width, 8);
    ASSERT_EQ(out.height, 4);
    EXPECT_EQ(PixelAt(out, 4, 2), kBlue);
    EXPECT_EQ(PixelAt(out, 7, 3), kBlue);
    EXPECT_EQ(PixelAt(out, 3, 2), 0u);
    EXPECT_EQ(PixelAt(out, 4, 1), 0u);
    EXPECT_EQ(PixelAt(out, 0, 0), 0u);
}

TEST_F(CompositionTest, LetterboxBarsAroundAFourByThreePicture) {
    auto picture = CreateBitmap(u"pic", 4, 3, Solid(4, 3, kGreen));
    auto scene = Create(Scene(u"s", 64, 36,
                              u"<object type=\"fillrect\" pos=\"9\" color=\"4278190080\">"
                              u"<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/></object>"
                              u"<object id=\"pic\" pos=\"9\"><pos x=\"0.125\" y=\"0\" cx=\"0.75\" "
                              u"cy=\"1\"/></object>"));
    const Picture out = Compose(scene.Get(), u"s");
    EXPECT_EQ(PixelAt(out, 7, 18), kBlack);
    EXPECT_EQ(PixelAt(out, 8, 0), kGreen);
    EXPECT_EQ(PixelAt(out, 55, 35), kGreen);
    EXPECT_EQ(PixelAt(out, 56, 18), kBlack);
}

TEST_F(CompositionTest, HalfAlphaBlendsPremultiplied) {
    // Opacity from the colour and alpha from the pixels give the same half-and-half blend.
    auto opaque = CreateBitmap(u"opaque", 2, 2, Solid(2, 2, kRed));
    auto translucent = CreateBitmap(u"translucent", 2, 2, Solid(2, 2, 0x80FF0000));
    auto scene = Create(Scene(u"s", 4, 2,
                              u"<object type=\"fillrect\" color=\"4278190335\"/>"
                              u"<object id=\"opaque\" color=\"2164260863\"><pos x=\"0\" y=\"0\" "
                              u"cx=\"0.5\" cy=\"1\"/></object>"
                              u"<object id=\"translucent\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" "
                              u"cy=\"1\"/></object>"));
    const Picture out = Compose(scene.Get(), u"s");
    EXPECT_EQ(PixelAt(out, 0, 0), 0xFF80007Fu);
    EXPECT_EQ(PixelAt(out, 3, 1), 0xFF80007Fu);
}

TEST_F(CompositionTest, APictureDumpedAsPngReadsBackWithStraightAlpha) {
    auto translucent = CreateBitmap(u"translucent", 2, 1, {0x80FF0000, 0x00000000});
    auto scene = Create(Scene(u"s", 2, 1, u"<object id=\"translucent\"/>"));
    const Picture out = Compose(scene.Get(), u"s");
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "render_dump_test.png";
    ASSERT_TRUE(DumpPng(out, file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    picture::DecodedPicture decoded;
    ASSERT_EQ(picture::DecodePng(bytes.data(), bytes.size(), &decoded), S_OK);
    ASSERT_EQ(decoded.width, 2);
    ASSERT_EQ(decoded.height, 1);
    // Half-transparent red comes back as red at half alpha; the hole stays a hole.
    EXPECT_EQ(std::vector<BYTE>(decoded.pixels.begin(), decoded.pixels.begin() + 4),
              (std::vector<BYTE>{0, 0, 255, 0x80}));
    EXPECT_EQ(decoded.pixels[7], 0);
}

TEST_F(CompositionTest, AReferenceDrawsAnotherSceneAsItIsNow) {
    auto inner = Create(Scene(u"inner", 4, 4, u"<object type=\"fillrect\" color=\"4278255360\"/>"));
    auto outer = Create(Scene(u"outer", 8, 8,
                              u"<object id=\"inner\" pos=\"9\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" "
                              u"cy=\"0.5\"/></object>"));
    Picture out = Compose(outer.Get(), u"outer");
    EXPECT_EQ(PixelAt(out, 4, 0), kGreen);
    EXPECT_EQ(PixelAt(out, 7, 3), kGreen);
    EXPECT_EQ(PixelAt(out, 3, 0), 0u);
    EXPECT_EQ(PixelAt(out, 4, 4), 0u);

    ASSERT_EQ(inner->SetText(u"objects",
                             u"<object><object type=\"fillrect\" "
                             u"color=\"4294901760\"/></object>"),
              S_OK);
    out = Compose(outer.Get(), u"outer");
    EXPECT_EQ(PixelAt(out, 5, 1), kRed);
}

TEST_F(CompositionTest, AGroupOfItemsDrawsInTheReferencingFrame) {
    auto items = Create(
        u"<object id=\"scene-obj-1\" type=\"sceneobjects\">"
        u"<object type=\"fillrect\"><pos x=\"0\" y=\"0\" cx=\"0.5\" cy=\"1\"/>"
        u"</object></object>");
    auto scene = Create(Scene(u"s", 8, 4,
                              u"<object id=\"scene-obj-1\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" "
                              u"cy=\"1\"/></object>"));
    const Picture out = Compose(scene.Get(), u"s");
    EXPECT_EQ(PixelAt(out, 3, 0), 0u);
    EXPECT_EQ(PixelAt(out, 4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(out, 5, 3), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(out, 6, 0), 0u);
}

TEST_F(CompositionTest, ACycleOfReferencesIsCutAndTheRestIsDrawn) {
    auto a = Create(Scene(u"a", 4, 4,
                          u"<object type=\"fillrect\" color=\"4294901760\"/>"
                          u"<object id=\"b\"/><object id=\"a\"/>"));
    auto b = Create(Scene(u"b", 4, 4,
                          u"<object id=\"a\"/><object type=\"fillrect\" color=\"4278255360\">"
                          u"<pos x=\"0\" y=\"0\" cx=\"0.5\" cy=\"1\"/></object>"));
    auto group = Create(
        u"<object id=\"g\" type=\"sceneobjects\"><object id=\"g\"/>"
        u"<object id=\"a\"/></object>");
    auto top = Create(Scene(u"top", 4, 4, u"<object id=\"g\"/>"));
    const Picture out = Compose(top.Get(), u"top");
    // a = red, with b's green left half over it; b's own reference back to a is left out.
    EXPECT_EQ(PixelAt(out, 0, 0), kGreen);
    EXPECT_EQ(PixelAt(out, 3, 3), kRed);
    const auto journal = hooks->Journal().EntriesOf("Compose");
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0].arguments, "cycle of references cut");
    // Cycles are reported once, not with every frame.
    const std::size_t reported = journal.size();
    Compose(top.Get(), u"top");
    EXPECT_EQ(hooks->Journal().EntriesOf("Compose").size(), reported);
}

TEST_F(CompositionTest, QuarterTurnsAndBottomUpRows) {
    // Rows stored bottom-up: the first row in memory is the picture's bottom row.
    auto picture = Create(
        u"<object id=\"pic\" type=\"bitmap\"><bitmapinfoheader biWidth=\"2\" "
        u"biHeight=\"2\" biBitCount=\"32\"/></object>",
        std::vector<std::uint32_t>{kBlue, kBlue, kRed, kGreen}.data());
    auto scene =
        Create(Scene(u"s", 4, 2,
                     u"<object id=\"pic\"><pos x=\"0\" y=\"0\" cx=\"0.5\" cy=\"1\"/></object>"
                     u"<object id=\"pic\"><pos x=\"0.5\" y=\"0\" cx=\"0.5\" cy=\"1\" "
                     u"rotate=\"90\"/></object>"));
    const Picture out = Compose(scene.Get(), u"s");
    // Unturned: red, green over blue, blue.
    EXPECT_EQ(PixelAt(out, 0, 0), kRed);
    EXPECT_EQ(PixelAt(out, 1, 0), kGreen);
    EXPECT_EQ(PixelAt(out, 0, 1), kBlue);
    // A quarter turn clockwise: the left column (red over blue) becomes the top row.
    EXPECT_EQ(PixelAt(out, 2, 0), kBlue);
    EXPECT_EQ(PixelAt(out, 3, 0), kRed);
    EXPECT_EQ(PixelAt(out, 3, 1), kGreen);
}

// A picture whose neighbouring texels all differ, so that any resampling shows.
std::vector<std::uint32_t> Gradient(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(x * 16) & 0xFF) << 16 |
                             (static_cast<std::uint32_t>(y * 16) & 0xFF) << 8);
        }
    }
    return pixels;
}

TEST_F(CompositionTest, APictureAtItsOwnSizeKeepsEveryTexelThoughItsFractionsAreRounded) {
    // A third of a 480 x 270 canvas, in fractions as written from single precision: 160.0000048
    // pixels from the left, as wide, and so on. Filtered, yet nothing may blend.
    constexpr int kWidth = 160;
    constexpr int kHeight = 90;
    auto picture = CreateBitmap(u"pic", kWidth, kHeight, Gradient(kWidth, kHeight));
    auto scene = Create(Scene(u"s", 480, 270,
                              u"<object id=\"pic\" pos=\"9\" minfilter=\"1\" magfilter=\"1\">"
                              u"<pos x=\"3.333333433e-01\" y=\"3.333333433e-01\" "
                              u"cx=\"3.333333433e-01\" cy=\"3.333333433e-01\"/></object>"));
    const Picture out = Compose(scene.Get(), u"s");
    const Picture source = *hooks->Composed(u"pic");
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(PixelAt(out, 160 + x, 90 + y), PixelAt(source, x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(PixelAt(out, 159, 90), 0u);
    EXPECT_EQ(PixelAt(out, 320, 179), 0u);
    EXPECT_EQ(PixelAt(out, 160, 180), 0u);
}

// A still picture drawn scaled at one place is sampled once and then put again; new pixels
// loaded into it show in the very next frame, and moving it shows it at the new place.
TEST_F(CompositionTest, AScaledStillPictureShowsNewPixelsAndPlacesInTheNextFrame) {
    auto picture = CreateBitmap(u"pic", 2, 2, Solid(2, 2, kRed));
    const auto sceneAt = [](const std::u16string& x) {
        return Scene(u"s", 8, 4,
                     u"<object id=\"pic\" pos=\"9\"><pos x=\"" + x +
                         u"\" y=\"0\" cx=\"0.5\" cy=\"1\"/></object>");
    };
    auto scene = Create(sceneAt(u"0"));
    for (int frame = 0; frame < 3; ++frame) {
        const Picture out = Compose(scene.Get(), u"s");
        ASSERT_EQ(PixelAt(out, 3, 3), kRed) << frame;
        ASSERT_EQ(PixelAt(out, 4, 0), 0u) << frame;
    }
    const std::vector<std::uint32_t> blue = Solid(2, 2, kBlue);
    ASSERT_EQ(picture->Update(u"<object id=\"pic\" type=\"bitmap\"><bitmapinfoheader biWidth=\"2\" "
                              u"biHeight=\"-2\" biBitCount=\"32\"/></object>",
                              reinterpret_cast<const BYTE*>(blue.data())),
              S_OK);
    Picture out = Compose(scene.Get(), u"s");
    EXPECT_EQ(PixelAt(out, 0, 0), kBlue);
    EXPECT_EQ(PixelAt(out, 3, 3), kBlue);
    ASSERT_EQ(scene->Update(sceneAt(u"0.5").c_str(), nullptr), S_OK);
    out = Compose(scene.Get(), u"s");
    EXPECT_EQ(PixelAt(out, 3, 3), 0u);
    EXPECT_EQ(PixelAt(out, 4, 0), kBlue);
    EXPECT_EQ(PixelAt(out, 7, 3), kBlue);
}

TEST_F(CompositionTest, APictureAtItsOwnSizeHalfAPixelOffBlendsNeighbouringTexels) {
    // An 8 x 8 picture at its own size on a 16 x 16 canvas, filtered, half a pixel right of or
    // below (4, 4): along that direction each canvas pixel is the mean of two neighbouring texels.
    struct Case {
        const char16_t* x;
        const char16_t* y;
        int stepX;
        int stepY;
    };
    for (const Case& offset : {Case{u"0.28125", u"0.25", 1, 0}, Case{u"0.25", u"0.28125", 0, 1}}) {
        SCOPED_TRACE(offset.stepX == 1 ? "right" : "below");
        auto picture = CreateBitmap(u"pic", 8, 8, Gradient(8, 8));
        auto scene = Create(Scene(u"s", 16, 16,
                                  std::u16string(u"<object id=\"pic\" pos=\"9\" minfilter=\"1\">"
                                                 u"<pos x=\"") +
                                      offset.x + u"\" y=\"" + offset.y +
                                      u"\" cx=\"0.5\" cy=\"0.5\"/></object>"));
        const Picture out = Compose(scene.Get(), u"s");
        const Picture source = *hooks->Composed(u"pic");
        for (int step = 0; step < 5; ++step) {
            const std::uint32_t first =
                PixelAt(source, 2 + offset.stepX * step, 2 + offset.stepY * step);
            const std::uint32_t second =
                PixelAt(source, 2 + offset.stepX * (step + 1), 2 + offset.stepY * (step + 1));
            const std::uint32_t pixel =
                PixelAt(out, 6 + offset.stepX * (step + 1), 6 + offset.stepY * (step + 1));
            for (int shift : {16, 8}) {  // red, green
                const std::uint32_t mean =
                    (((first >> shift) & 0xFF) + ((second >> shift) & 0xFF) + 1) / 2;
                EXPECT_EQ((pixel >> shift) & 0xFF, mean) << "step " << step << ", shift " << shift;
            }
        }
        scene.Reset();
        picture.Reset();
    }
}

TEST_F(CompositionTest, ChromaKeyOfAKnownGreenShowsWhatLiesBehind) {
    auto picture = CreateBitmap(u"cam", 2, 1, {kGreen, kRed});
    auto scene = Create(Scene(
        u"s", 2, 1,
        u"<object type=\"fillrect\" color=\"4278190335\"/>"
        u"<object id=\"cam\"><pixshader text=\"{ccshader_colorkeynocc}\" "
        u"regs2=\"0,1,0,0,0|1,0,1,0,0|2,0,0,1,0|3,0,0,0,1|4,0,1,0,0.2|5,0,0,0,0\"/></object>"));
    const Picture out = Compose(scene.Get(), u"s");
    EXPECT_EQ(PixelAt(out, 0, 0), kBlue);
    EXPECT_EQ(PixelAt(out, 1, 0), kRed);
}

TEST_F(CompositionTest, ColourMatrixOfAnItem) {
    auto picture = CreateBitmap(u"cam", 1, 1, {kRed});
    auto scene = Create(Scene(u"s", 1, 1,
                              u"<object id=\"cam\"><pixshader text=\"{ccshader_nokeycc}\" "
                              u"regs2=\"0,0,0,1,0|1,0,1,0,0|2,1,0,0,0|3,0,0,0,1\"/></object>"));
    EXPECT_EQ(PixelAt(Compose(scene.Get(), u"s"), 0, 0), kBlue);
}

TEST_F(CompositionTest, TransitionCrossFadeAtHalfProgress) {
    // The new scene below, the old picture over it as the transition object.
    auto to = CreateBitmap(u"to", 2, 2, Solid(2, 2, kRed));
    auto from = Create(Scene(u"from", 2, 2, u"<object type=\"fillrect\" color=\"4278190335\"/>"));
    auto view =
        Create(Scene(u"workspace-0", 2, 2,
                     u"<object id=\"to\"/>"
                     u"<object name=\"transition\" id=\"from\" pos=\"9\" color=\"4294967295\">"
                     u"<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/>"
                     u"<pixshader text=\"{pixshader-transition-fade}\"/></object>"));
    ASSERT_EQ(view->SetText(u"objectpsregs:transition", u"0,0,0.3,0,0.5|1,0,0,0,0"), S_OK);
    EXPECT_EQ(PixelAt(Compose(view.Get(), u"workspace-0"), 1, 1), 0xFF7F0080u);
    ASSERT_EQ(view->SetText(u"objectpsregs:transition", u"0,0,0.3,0,1"), S_OK);
    EXPECT_EQ(PixelAt(Compose(view.Get(), u"workspace-0"), 1, 1), kRed);
    ASSERT_EQ(view->SetText(u"objectpsregs:transition", u"0,0,0.3,0,0"), S_OK);
    EXPECT_EQ(PixelAt(Compose(view.Get(), u"workspace-0"), 1, 1), kBlue);
}

TEST_F(CompositionTest, UnknownShadersPassTexelsAndAreJournaledOnce) {
    auto picture = CreateBitmap(u"cam", 1, 1, {kGreen});
    auto scene = Create(
        Scene(u"s", 1, 1, u"<object id=\"cam\"><pixshader text=\"internal:blur16\"/></object>"));
    EXPECT_EQ(PixelAt(Compose(scene.Get(), u"s"), 0, 0), kGreen);
    Compose(scene.Get(), u"s");
    const auto entries = hooks->Journal().EntriesOf("Shader");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].arguments, "unknown internal:blur16");
}

TEST_F(CompositionTest, AnEncoderTakesTheCompositionItNames) {
    auto scene =
        Create(Scene(u"scene-out", 4, 2, u"<object type=\"fillrect\" color=\"4278255360\"/>"));
    auto encoder = Create(
        u"<object id=\"enc\" type=\"encode\"><bitmapinfoheader />"
        u"<data filename=\"nvenc\" value=\"scene-out\" /><event /></object>");
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    LONGLONG frames = 0;
    ASSERT_EQ(encoder->GetInt64(u"stats\\frames", &frames), S_OK);
    EXPECT_EQ(frames, 1);
    const auto picture = hooks->Composed(u"enc");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(PixelAt(*picture, 3, 1), kGreen);
}

TEST_F(CompositionTest, WindowsShowInvisibleChildrenThatPicturesLeaveOut) {
    HWND window = CreateRenderTargetWindow(16, 8);
    ASSERT_NE(window, nullptr);
    auto scene = Create(Scene(u"workspace-0", 8, 4,
                              u"\t<render left=\"0\" top=\"0\" right=\"16\" bottom=\"8\" hwnd=\"" +
                                  Decimal(reinterpret_cast<std::intptr_t>(window)) +
                                  u"\" mode=\"0\" />\r\n"
                                  u"<object type=\"fillrect\" color=\"4278190335\"/>"
                                  u"<object type=\"rect\" invisible=\"1\" color=\"4294901760\"/>"));
    ASSERT_EQ(engine->RenderFrame(0), S_OK);

    haldor::ui::testing::WindowSurfaceSnapshot surface;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(window, surface));
    ASSERT_EQ(surface.width, 16);  // scaled to the client rectangle of the render line
    ASSERT_EQ(surface.height, 8);
    EXPECT_EQ(surface.presents, 1u);
    EXPECT_EQ(surface.pixels[0], kRed);            // the outline's corner
    EXPECT_EQ(surface.pixels[4 * 16 + 8], kBlue);  // inside
    LONGLONG presented = 0;
    ASSERT_EQ(scene->GetInt64(u"stats\\framespresent", &presented), S_OK);
    EXPECT_EQ(presented, 1);

    BYTE* block = nullptr;
    ASSERT_EQ(scene->GrabPicture(&block), S_OK);
    std::uint32_t corner = 0;
    std::memcpy(&corner, block + sizeof(BITMAPINFOHEADER), 4);
    EXPECT_EQ(corner, kBlue);
    CoTaskMemFree(block);

    // A back buffer of the view shows what its window showed, outline included.
    auto backBuffer = Create(
        u"<object id=\"bb\" type=\"backbuffer\"><bitmapinfoheader />"
        u"<data value=\"workspace-0\" /></object>");
    auto copy = Create(Scene(u"copy", 16, 8, u"<object id=\"bb\"/>"));
    const Picture out = Compose(copy.Get(), u"copy");
    EXPECT_EQ(PixelAt(out, 0, 0), kRed);
    EXPECT_EQ(PixelAt(out, 8, 4), kBlue);

    // A window that is gone is not presented to, and the engine carries on.
    ASSERT_EQ(scene->GetInt64(u"stats\\framespresent", &presented), S_OK);
    const LONGLONG beforeDestroy = presented;
    DestroyWindow(window);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    ASSERT_EQ(scene->GetInt64(u"stats\\framespresent", &presented), S_OK);
    EXPECT_EQ(presented, beforeDestroy);
}

// The scene on a window of `width` x `height` (the render line's client rectangle), drawing
// `children`; `clear` is the scene's own "clear" switch.
std::u16string WindowScene(HWND window, int width, int height, const std::u16string& children,
                           bool clear = true) {
    std::u16string scene = Scene(u"workspace-0", 8, 4,
                                 u"\t<render left=\"0\" top=\"0\" right=\"" + Decimal(width) +
                                     u"\" bottom=\"" + Decimal(height) + u"\" hwnd=\"" +
                                     Decimal(reinterpret_cast<std::intptr_t>(window)) +
                                     u"\" mode=\"0\" />\r\n" + children);
    if (!clear) {
        scene.insert(scene.find(u" type="), u" clear=\"0\"");
    }
    return scene;
}

// A filled rectangle of the straight ARGB colour over the given fractions of the scene.
std::u16string FilledRect(std::uint32_t argb, const char16_t* left, const char16_t* width,
                          bool invisible = false) {
    return u"<object type=\"fillrect\" pos=\"9\" color=\"" + Decimal(argb) + u"\"" +
           (invisible ? u" invisible=\"1\"" : u"") + u"><pos x=\"" + left + u"\" y=\"0\" cx=\"" +
           width + u"\" cy=\"1\"/></object>";
}

// A frame in which nothing changed takes the program's last composition as it is: the same
// picture (its serial stays), still counted as a frame. A change of any kind shows in the very
// next frame: an item moved, a source's new frame, a transition's progress, an overlay's item, a
// picture reloaded, nothing but the same value written again.
TEST_F(CompositionTest, AnUnchangedFrameKeepsItsCompositionAndAnyChangeShowsInTheNext) {
    auto picture = CreateBitmap(u"pic", 2, 2, Solid(2, 2, kRed));
    auto camera = Create(u"<object id=\"cam\" type=\"video\"/>");
    ComPtr<IVideoFrameSink> sink;
    ASSERT_EQ(camera->QueryInterface(uuidof<IVideoFrameSink>(),
                                     reinterpret_cast<void**>(sink.GetAddressOf())),
              S_OK);
    ASSERT_EQ(sink->StartStream(1, 1), S_OK);
    const auto deliver = [&sink](std::uint32_t argb) {
        return sink->DeliverFrame(0, reinterpret_cast<const BYTE*>(&argb), 4);
    };
    ASSERT_EQ(deliver(kGreen), S_OK);
    auto from = Create(Scene(u"from", 2, 1, FilledRect(kBlue, u"0", u"1")));
    auto overlay = Create(Scene(u"overlay", 8, 4, FilledRect(kBlack, u"0.75", u"0.125")));
    const auto children = [](const char16_t* pictureX) {
        return u"<object id=\"pic\" pos=\"9\"><pos x=\"" + std::u16string(pictureX) +
               u"\" y=\"0\" cx=\"0.25\" cy=\"1\"/></object>"
               u"<object id=\"cam\" pos=\"9\"><pos x=\"0.25\" y=\"0\" cx=\"0.25\" "
               u"cy=\"1\"/></object>"
               u"<object name=\"transition\" id=\"from\" pos=\"9\">"
               u"<pos x=\"0.5\" y=\"0\" cx=\"0.25\" cy=\"1\"/>"
               u"<pixshader text=\"{pixshader-transition-fade}\"/></object>"
               u"<object id=\"overlay\" pos=\"9\"><pos x=\"0\" y=\"0\" cx=\"1\" "
               u"cy=\"1\"/></object>";
    };
    auto program = Create(Scene(u"s", 8, 4, children(u"0")));
    ASSERT_EQ(program->SetText(u"objectpsregs:transition", u"0,0,0,0,0"), S_OK);
    ComPtr<IRenderPictureCopy> copy;
    ASSERT_EQ(program->QueryInterface(uuidof<IRenderPictureCopy>(),
                                      reinterpret_cast<void**>(copy.GetAddressOf())),
              S_OK);
    const auto serial = [&copy] { return CopySerial(*copy.Get()); };
    const std::vector<std::uint32_t> blue = Solid(2, 2, kBlue);
    const std::u16string bitmapXml =
        u"<object id=\"pic\" type=\"bitmap\"><bitmapinfoheader biWidth=\"2\" biHeight=\"-2\" "
        u"biBitCount=\"32\"/></object>";
    const struct {
        const char* name;
        std::function<HRESULT()> change;
        int x;
        std::uint32_t before;
        std::uint32_t after;
    } cases[] = {
        {"the same registers written again",
         [&] { return program->SetText(u"objectpsregs:transition", u"0,0,0,0,0"); }, 5, kBlue,
         kBlue},
        {"a source's new frame", [&] { return deliver(kRed); }, 3, kGreen, kRed},
        {"a transition's progress",
         [&] { return program->SetText(u"objectpsregs:transition", u"0,0,0,0,1"); }, 5, kBlue, 0u},
        {"an overlay's item",
         [&] {
             return overlay->SetText(
                 u"objects",
                 (u"<list>" + FilledRect(kGreen, u"0.75", u"0.125") + u"</list>").c_str());
         },
         6, kBlack, kGreen},
        {"a picture reloaded",
         [&] {
             return picture->Update(bitmapXml.c_str(), reinterpret_cast<const BYTE*>(blue.data()));
         },
         1, kRed, kBlue},
        {"an item moved",
         [&] {
             return program->SetText(u"objects",
                                     (u"<list>" + children(u"0.125") + u"</list>").c_str());
         },
         0, kBlue, 0u},
    };
    Picture out = Compose(program.Get(), u"s");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LONGLONG framesBefore = 0;
        ASSERT_EQ(program->GetInt64(u"stats\\frames", &framesBefore), S_OK);
        const ULONGLONG kept = serial();
        out = Compose(program.Get(), u"s");
        EXPECT_EQ(serial(), kept) << "nothing changed: the composition is taken as it is";
        LONGLONG frames = 0;
        ASSERT_EQ(program->GetInt64(u"stats\\frames", &frames), S_OK);
        EXPECT_EQ(frames, framesBefore + 1);
        ASSERT_EQ(PixelAt(out, c.x, 2), c.before);
        ASSERT_EQ(c.change(), S_OK);
        out = Compose(program.Get(), u"s");
        EXPECT_EQ(PixelAt(out, c.x, 2), c.after);
    }
}

// An encoder's picture is named by its scene's serial, so outputs of the same composition share
// its conversion; while the scene is unchanged the encoder keeps what it copied and still counts
// each frame, and a change shows in the next frame under a new serial.
TEST_F(CompositionTest, AnEncoderKeepsItsCopyOfAnUnchangedSceneAndTakesEachChange) {
    auto scene = Create(Scene(u"scene-out", 4, 2, FilledRect(kGreen, u"0", u"1")));
    auto encoder = Create(
        u"<object id=\"enc\" type=\"encode\"><bitmapinfoheader />"
        u"<data filename=\"nvenc\" value=\"scene-out\" /><event /></object>");
    const auto serialOf = [](const ComPtr<IRenderObject>& object) {
        ComPtr<IRenderPictureCopy> copy;
        EXPECT_EQ(object->QueryInterface(uuidof<IRenderPictureCopy>(),
                                         reinterpret_cast<void**>(copy.GetAddressOf())),
                  S_OK);
        std::vector<BYTE> pixels(4 * 2 * 4);
        LONG width = 0;
        LONG height = 0;
        ULONGLONG serial = 0;
        EXPECT_EQ(copy->CopyPicture(pixels.data(), static_cast<LONGLONG>(pixels.size()), &width,
                                    &height, &serial),
                  S_OK);
        return serial;
    };
    // Its counter watched from the start: a counter first read changes what frames compose.
    LONGLONG frames = 0;
    ASSERT_EQ(encoder->GetInt64(u"stats\\frames", &frames), S_OK);
    const LONGLONG framesBefore = frames;
    const std::uint32_t colours[] = {kGreen, kGreen, kRed, kRed, kBlue};
    ULONGLONG previous = 0;
    for (std::size_t frame = 0; frame < std::size(colours); ++frame) {
        SCOPED_TRACE(frame);
        const bool changed = frame > 0 && colours[frame] != colours[frame - 1];
        if (changed) {
            ASSERT_EQ(
                scene->SetText(
                    u"objects",
                    (u"<list>" + FilledRect(colours[frame], u"0", u"1") + u"</list>").c_str()),
                S_OK);
        }
        ASSERT_EQ(engine->RenderFrame(0), S_OK);
        const auto picture = hooks->Composed(u"enc");
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(PixelAt(*picture, 3, 1), colours[frame]);
        ASSERT_EQ(encoder->GetInt64(u"stats\\frames", &frames), S_OK);
        EXPECT_EQ(frames, framesBefore + static_cast<LONGLONG>(frame) + 1);
        const ULONGLONG serial = serialOf(encoder);
        EXPECT_NE(serial, 0u);
        EXPECT_EQ(serial, serialOf(scene));
        if (frame > 0) {
            EXPECT_EQ(serial == previous, !changed);
        }
        previous = serial;
    }
}

// Window pictures are drawn into buffers kept from frame to frame: each frame still shows that
// frame's scene, in the window, in the engine's record of it and in a back buffer of the view.
TEST_F(CompositionTest, EachFrameShowsItsOwnSceneThoughBuffersAreKept) {
    HWND window = CreateRenderTargetWindow(16, 8);
    ASSERT_NE(window, nullptr);
    auto scene = Create(WindowScene(window, 16, 8, FilledRect(kRed, u"0", u"1")));
    auto backBuffer = Create(
        u"<object id=\"bb\" type=\"backbuffer\"><bitmapinfoheader />"
        u"<data value=\"workspace-0\" /></object>");
    auto copy = Create(Scene(u"copy", 16, 8, u"<object id=\"bb\"/>"));
    const std::uint32_t colours[] = {kRed, kBlue, kRed, kGreen, kBlue};
    for (std::size_t frame = 0; frame < std::size(colours); ++frame) {
        SCOPED_TRACE(frame);
        const std::uint32_t colour = colours[frame];
        ASSERT_EQ(scene->Update(WindowScene(window, 16, 8, FilledRect(colour, u"0", u"1")).c_str(),
                                nullptr),
                  S_OK);
        ASSERT_EQ(engine->RenderFrame(0), S_OK);
        haldor::ui::testing::WindowSurfaceSnapshot surface;
        ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(window, surface));
        ASSERT_EQ(surface.pixels.size(), 16u * 8u);
        EXPECT_EQ(surface.pixels[3 * 16 + 5], colour);
        const auto presented = hooks->Presented(u"workspace-0");
        ASSERT_TRUE(presented.has_value());
        EXPECT_EQ(PixelAt(*presented, 5, 3), colour);
        EXPECT_EQ(PixelAt(Compose(copy.Get(), u"copy"), 5, 3), colour);
    }
    LONGLONG presentedFrames = 0;
    ASSERT_EQ(scene->GetInt64(u"stats\\framespresent", &presentedFrames), S_OK);
    EXPECT_EQ(presentedFrames, 2 * static_cast<LONGLONG>(std::size(colours)));  // with copy's
    DestroyWindow(window);
}

// A scene that shows one picture at its own size over its whole canvas holds exactly that
// picture, translucent pixels and all, frame after frame; a tint, an offset, another child under
// it or a canvas kept from the frame before still draw.
TEST_F(CompositionTest, ASceneShowingOnePictureAsItIsHoldsThatPictureAndNothingElse) {
    const std::vector<std::uint32_t> pixels = {0x80FF0000, 0x00000000, 0xFF00FF00, 0x40102030,
                                               0xFF0000FF, 0x20FFFFFF, 0xC0808080, 0xFF000000};
    auto picture = CreateBitmap(u"pic", 4, 2, pixels);
    const std::uint32_t halfRed = 0x80800000;  // the first pixel, premultiplied
    struct Case {
        const char* name;
        std::u16string children;
        bool keepsCanvas;
        // After three compositions: the first read of the counter composes at once, then two
        // frames.
        std::uint32_t firstPixel;
        bool wholePicture;  // every pixel is the picture's
    };
    const Case cases[] = {
        {"as it is",
         u"<object id=\"pic\" pos=\"9\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/>"
         u"<crop left=\"0\" top=\"0\" right=\"0\" bottom=\"0\"/></object>",
         false, halfRed, true},
        {"tinted", u"<object id=\"pic\" color=\"2164260863\"/>", false, 0x40400000, false},
        {"offset", u"<object id=\"pic\"><pos x=\"0.25\" y=\"0\" cx=\"1\" cy=\"1\"/></object>",
         false, 0, false},
        {"over blue", u"<object type=\"fillrect\" color=\"4278190335\"/><object id=\"pic\"/>",
         false, 0xFF80007F, false},
        {"kept canvas", u"<object id=\"pic\"/>", true, 0xE0E00000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string description = Scene(u"s", 4, 2, c.children);
        if (c.keepsCanvas) {
            description.insert(description.find(u" type="), u" clear=\"0\"");
        }
        auto scene = Create(description);
        Compose(scene.Get(), u"s");
        const Picture out = Compose(scene.Get(), u"s");
        ASSERT_EQ(out.pixels.size(), pixels.size());
        EXPECT_EQ(PixelAt(out, 0, 0), c.firstPixel);
        if (c.wholePicture) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                EXPECT_EQ(out.pixels[i], PremultiplyArgb(pixels[i])) << i;
            }
        }
    }
}

// A picture taken between frames (a recording takes one a frame) uses the scenes that frame
// composed as they are, and composes only what the frame left out: it follows each frame without
// composing the program a second time.
TEST_F(CompositionTest, APictureTakenBetweenFramesComposesOnlyWhatTheFrameLeftOut) {
    auto inner = Create(Scene(u"inner", 4, 2, FilledRect(kBlue, u"0", u"1")));
    LONGLONG frames = 0;
    ASSERT_EQ(inner->GetInt64(u"stats\\frames", &frames), S_OK);  // composed every frame now
    auto outer = Create(Scene(u"outer", 4, 2, u"<object id=\"inner\"/>"));
    for (const std::uint32_t colour : {kBlue, kRed}) {
        SCOPED_TRACE(colour);
        ASSERT_EQ(
            inner->Update(Scene(u"inner", 4, 2, FilledRect(colour, u"0", u"1")).c_str(), nullptr),
            S_OK);
        ASSERT_EQ(engine->RenderFrame(0), S_OK);
        LONGLONG composedByTheFrame = 0;
        ASSERT_EQ(inner->GetInt64(u"stats\\frames", &composedByTheFrame), S_OK);
        BYTE* block = nullptr;
        ASSERT_EQ(outer->GrabPicture(&block), S_OK);
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, block + sizeof(BITMAPINFOHEADER), 4);
        CoTaskMemFree(block);
        EXPECT_EQ(pixel, colour);
        LONGLONG afterTheGrab = 0;
        ASSERT_EQ(inner->GetInt64(u"stats\\frames", &afterTheGrab), S_OK);
        EXPECT_EQ(afterTheGrab, composedByTheFrame);
    }
}

// The window's own composition (it shows invisible children) starts clear every frame, even
// for a scene that keeps its drawing from frame to frame: what moved does not smear.
TEST_F(CompositionTest, AWindowShowingInvisibleChildrenStartsClearEveryFrame) {
    HWND window = CreateRenderTargetWindow(16, 8);
    ASSERT_NE(window, nullptr);
    auto scene = Create(WindowScene(window, 8, 4, FilledRect(kRed, u"0", u"0.5", true), false));
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    ASSERT_EQ(scene->Update(
                  WindowScene(window, 8, 4, FilledRect(kRed, u"0.5", u"0.5", true), false).c_str(),
                  nullptr),
              S_OK);
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    haldor::ui::testing::WindowSurfaceSnapshot surface;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(window, surface));
    ASSERT_EQ(surface.width, 8);
    ASSERT_EQ(surface.pixels.size(), 8u * 4u);
    EXPECT_EQ(surface.pixels[1 * 8 + 1], 0u);  // where the rectangle was
    EXPECT_EQ(surface.pixels[1 * 8 + 6], kRed);
    DestroyWindow(window);
}

// A render line that changes size gets pictures of the new size at once, larger or smaller.
TEST_F(CompositionTest, AWindowPictureFollowsTheRenderLineSize) {
    HWND window = CreateRenderTargetWindow(16, 8);
    ASSERT_NE(window, nullptr);
    auto scene = Create(WindowScene(window, 16, 8, FilledRect(kBlue, u"0", u"1")));
    const struct {
        int width;
        int height;
    } sizes[] = {{16, 8}, {4, 2}, {32, 16}, {32, 16}, {8, 4}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        ASSERT_EQ(
            scene->Update(
                WindowScene(window, size.width, size.height, FilledRect(kBlue, u"0", u"1")).c_str(),
                nullptr),
            S_OK);
        ASSERT_EQ(engine->RenderFrame(0), S_OK);
        haldor::ui::testing::WindowSurfaceSnapshot surface;
        ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(window, surface));
        EXPECT_EQ(surface.width, size.width);
        EXPECT_EQ(surface.height, size.height);
        ASSERT_EQ(surface.pixels.size(), static_cast<std::size_t>(size.width) * size.height);
        EXPECT_EQ(surface.pixels.back(), kBlue);
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace haldor::render::testing
