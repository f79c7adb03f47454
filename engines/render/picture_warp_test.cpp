// Children turned in 3D: the projection of their corners, the map back to the picture, and pixel
// probes of composed scenes on small canvases.
#include "engines/render/picture_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/render/render_test_support.h"
#include "platform/clock/clock_testing.h"

namespace haldor::render::testing {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;

TEST(ProjectCornersTest, DividesTowardsThePivotByDepth) {
    CornerQuad quad;
    quad.pivotX = 0.5;
    quad.pivotY = 0.5;
    // Right edge pushed back by the viewing distance (half size), left edge pulled halfway in
    // (double size); the frame is 64 x 36 pixels at (10, 20).
    quad.corners = {0.25, 0.25, -1, 1, 0.25, 2, 1, 0.75, 2, 0.25, 0.75, -1};
    const auto projected = ProjectCorners(quad, 10, 20, 64, 36);
    ASSERT_TRUE(projected.has_value());
    EXPECT_DOUBLE_EQ((*projected)[0].x, 10 + 0.0 * 64);
    EXPECT_DOUBLE_EQ((*projected)[0].y, 20 + 0.0 * 36);
    EXPECT_DOUBLE_EQ((*projected)[1].x, 10 + 0.75 * 64);
    EXPECT_DOUBLE_EQ((*projected)[1].y, 20 + 0.375 * 36);
    EXPECT_DOUBLE_EQ((*projected)[2].y, 20 + 0.625 * 36);
    EXPECT_DOUBLE_EQ((*projected)[3].y, 20 + 1.0 * 36);
}

TEST(ProjectCornersTest, ACornerAtOrBehindTheViewerProjectsNowhere) {
    for (const double depth : {-kViewingDistance, -kViewingDistance - 1, -1e300}) {
        CornerQuad quad;
        quad.corners = {0, 0, 0, 1, 0, 0, 1, 1, depth, 0, 1, 0};
        EXPECT_FALSE(ProjectCorners(quad, 0, 0, 64, 36).has_value()) << depth;
    }
    CornerQuad far;
    far.corners = {0, 0, 0, 1e308, 0, 0, 1, 1, 0, 0, 1, 0};
    EXPECT_FALSE(ProjectCorners(far, 0, 0, 64, 36).has_value());  // overflows to infinity
}

// A trapezoid whose left side (10 high) looks farther than its right side (30 high), symmetric
// about row 18: its diagonals cross at x = 20.5, one quarter of the way across.
const PixelQuad kTrapezoid{{{10.5, 13.5}, {50.5, 3.5}, {50.5, 33.5}, {10.5, 23.5}}};

TEST(QuadWarpTest, TracesPixelsBackThroughThePerspective) {
    const auto warp = QuadWarp::Onto(kTrapezoid);
    ASSERT_TRUE(warp.has_value());
    const PixelRect bounds = warp->Bounds(kWidth, kHeight);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, 3);
    const int count = bounds.right - bounds.left;
    std::vector<double> u(count);
    std::vector<double> v(count);
    const auto [first, end] = warp->Row(18, bounds.left, bounds.right, u.data(), v.data());
    // Centres 10.5 and 50.5 lie on the edges u = 0 and u = 1; rounding decides them.
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 11);
    EXPECT_GE(end, 50);
    EXPECT_LE(end, 51);
    // The crossing of the diagonals is the picture's centre, not the middle of the pixels.
    EXPECT_NEAR(u[20 - bounds.left], 0.5, 1e-9);
    EXPECT_NEAR(v[20 - bounds.left], 0.5, 1e-9);
    EXPECT_GT(u[30 - bounds.left], 0.6);
    for (int x = first; x < end; ++x) {
        EXPECT_NEAR(v[x - bounds.left], 0.5, 1e-9) << x;
    }
    // Near the thin left side a row misses the quad that the thick right side still covers.
    const auto [topFirst, topEnd] = warp->Row(5, bounds.left, bounds.right);
    EXPECT_GE(topFirst, 42);
    EXPECT_LE(topFirst, 43);
    EXPECT_GE(topEnd, 50);
    const auto [outsideFirst, outsideEnd] = warp->Row(35, bounds.left, bounds.right);
    EXPECT_EQ(outsideFirst, outsideEnd);
}

TEST(QuadWarpTest, RefusesQuadsThatCannotCarryAPicture) {
    const PixelQuad refused[] = {
        {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}},                  // a point
        {{{0, 0}, {10, 10}, {20, 20}, {5, 5}}},              // a line
        {{{0, 0}, {20, 0}, {20, 20}, {20, 10}}},             // three corners in a line
        {{{0, 0}, {20, 20}, {20, 0}, {0, 20}}},              // sides crossing
        {{{0, 0}, {20, 0}, {5, 5}, {0, 20}}},                // a dent
        {{{0, 0}, {1e300, 0}, {1e300, 1e300}, {0, 1e300}}},  // beyond what the map can hold
        {{{0, 0}, {NAN, 0}, {20, 20}, {0, 20}}},
    };
    for (const PixelQuad& quad : refused) {
        EXPECT_FALSE(QuadWarp::Onto(quad).has_value()) << quad[1].x << "," << quad[2].x;
    }
    // Either turning direction is a picture: clockwise corners show it mirrored.
    EXPECT_TRUE(QuadWarp::Onto({{{20, 0}, {0, 0}, {0, 20}, {20, 20}}}).has_value());
}

TEST(QuadWarpTest, FillsAQuadLargerThanTheCanvasClipped) {
    Picture canvas;
    canvas.Resize(kWidth, kHeight);
    FillPicture(canvas, 0);
    FillQuadOver(canvas, {{{-1e6, -1e6}, {1e6, -1e5}, {1e6, 1e6}, {-1e5, 1e6}}}, kGreen);
    for (const std::uint32_t pixel : canvas.pixels) {
        ASSERT_EQ(pixel, kGreen);
    }
}

// Composed scenes.

std::string Fraction(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9e", value);
    return text;
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

struct Rect {
    double x;
    double y;
    double cx;
    double cy;
};

// The rectangle's `pos` attributes.
std::string PosOf(const Rect& r) {
    return "x=\"" + Fraction(r.x) + "\" y=\"" + Fraction(r.y) + "\" cx=\"" + Fraction(r.cx) +
           "\" cy=\"" + Fraction(r.cy) + "\"";
}

// The corners and pivot the host sends for the rectangle turned about the vertical axis through
// its centre: x' = x cos a, z' = -x sin a about the centre, the angle taken as the host takes it.
std::string TurnedAboutY(const Rect& r, double degrees) {
    const double radians = degrees * 3.1415927 / 180;
    const double centreX = r.x + r.cx / 2;
    const double centreY = r.y + r.cy / 2;
    const double xs[4] = {r.x, r.x + r.cx, r.x + r.cx, r.x};
    const double ys[4] = {r.y, r.y, r.y + r.cy, r.y + r.cy};
    std::string corners;
    for (int i = 0; i < 4; ++i) {
        const double dx = xs[i] - centreX;
        corners += (i == 0 ? "" : ",") + Fraction(centreX + dx * std::cos(radians)) + "," +
                   Fraction(ys[i]) + "," + Fraction(-dx * std::sin(radians));
    }
    return "xyz=\"" + corners + "\" xyz_c=\"" + Fraction(centreX) + "," + Fraction(centreY) + "\"";
}

// A picture of distinct, partly translucent colours, so that sampling mistakes show.
std::vector<std::uint32_t> Patterned(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t alpha = i % 3 == 0 ? 0x80 : 0xFF;
        pixels.push_back((alpha << 24) | ((i * 37 % 256) << 16) | ((i * 91 % 256) << 8) |
                         (255 - i * 13 % 256));
    }
    return pixels;
}

int FilledInColumn(const Picture& picture, int x) {
    int filled = 0;
    for (int y = 0; y < picture.height; ++y) {
        filled += PixelAt(picture, x, y) != 0;
    }
    return filled;
}

class WarpCompositionTest : public RenderEngineTest {
protected:
    // A 64 x 36 scene of these children, composed for a fresh frame.
    Picture ComposeScene(const std::string& children) {
        const std::u16string id = u"scene-" + Wide(std::to_string(++m_scenes));
        auto scene = Create(u"<object id=\"" + id +
                            u"\" type=\"scene\"><bitmapinfoheader biWidth=\"64\" "
                            u"biHeight=\"36\"/>" +
                            Wide(children) + u"</object>");
        LONGLONG frames = 0;
        EXPECT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);
        EXPECT_EQ(engine->RenderFrame(0), S_OK);
        if (auto picture = hooks->Composed(id)) {
            return *picture;
        }
        // Probes of a missing picture fail rather than read outside it.
        ADD_FAILURE() << "no composition";
        Picture missing;
        missing.Resize(kWidth, kHeight);
        FillPicture(missing, 0xDEADBEEF);
        return missing;
    }

    haldor::ManualClock m_clock{1000};
    int m_scenes = 0;
};

// Whether two pictures agree within one level per channel; reports the first difference.
::testing::AssertionResult SamePicture(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        return ::testing::AssertionFailure() << "sizes differ";
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int ca = (PixelAt(a, x, y) >> shift) & 0xFF;
                const int cb = (PixelAt(b, x, y) >> shift) & 0xFF;
                if (std::abs(ca - cb) > 1) {
                    return ::testing::AssertionFailure()
                           << "at (" << x << ", " << y << "): " << std::hex << PixelAt(a, x, y)
                           << " against " << PixelAt(b, x, y);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool Blank(const Picture& picture) {
    for (const std::uint32_t pixel : picture.pixels) {
        if (pixel != 0) {
            return false;
        }
    }
    return !picture.Empty();
}

// A child referencing "pic" with these attributes on the element and on its `pos`, and these
// inner elements.
std::string Reference(const std::string& attributes, const std::string& pos,
                      const std::string& inner = "") {
    return "<object id=\"pic\" pos=\"9\" " + attributes + "><pos " + pos + "/>" + inner +
           "</object>";
}

TEST_F(WarpCompositionTest, AnUnturnedQuadDrawsLikeItsRectangle) {
    auto picture = CreateBitmap(u"pic", 8, 6, Patterned(8, 6));
    const Rect rect{0.125, 1.0 / 6, 0.5, 0.5};
    struct Case {
        const char* name;
        std::string attributes;
        std::string posExtra;
        std::string inner;
    };
    const Case cases[] = {
        {"nearest", "", "", ""},
        {"bilinear", "minfilter=\"1\" magfilter=\"1\"", "", ""},
        {"quarter turn", "", "rotate=\"90\"", ""},
        {"crop and tint", "color=\"2164195583\"", "",
         "<crop left=\"0.25\" top=\"0\" right=\"0\" bottom=\"0.5\"/>"},
        {"colour matrix", "", "",
         "<pixshader text=\"{ccshader_nokeycc}\" "
         "regs2=\"0,0,0,1,0|1,0,1,0,0|2,1,0,0,0|3,0,0,0,1\"/>"},
    };
    const std::string flat = TurnedAboutY(rect, 0);
    for (const Case& c : cases) {
        const Picture plain =
            ComposeScene(Reference(c.attributes, PosOf(rect) + " " + c.posExtra, c.inner));
        const Picture warped = ComposeScene(
            Reference(c.attributes, PosOf(rect) + " " + c.posExtra + " " + flat, c.inner));
        EXPECT_FALSE(Blank(plain)) << c.name;
        EXPECT_TRUE(SamePicture(warped, plain)) << c.name;
    }
}

TEST_F(WarpCompositionTest, TurnedAboutYTheFarSideShrinks) {
    auto picture = CreateBitmap(u"pic", 4, 4, Solid(4, 4, kGreen));
    // Pixels 16..48 by 4.5..31.5; turned 60 degrees, the right side comes nearer.
    const Rect rect{0.25, 0.125, 0.5, 0.75};
    const Picture out = ComposeScene(Reference("", PosOf(rect) + " " + TurnedAboutY(rect, 60)));
    EXPECT_EQ(PixelAt(out, 32, 18), kGreen);
    // Narrower: about 24.8 to 41 instead of 16 to 48.
    EXPECT_EQ(PixelAt(out, 20, 18), 0u);
    EXPECT_EQ(PixelAt(out, 44, 18), 0u);
    EXPECT_EQ(PixelAt(out, 26, 18), kGreen);
    EXPECT_EQ(PixelAt(out, 40, 18), kGreen);
    // The near edge grows beyond the rectangle's rows, the far edge shrinks within them.
    EXPECT_EQ(PixelAt(out, 40, 3), kGreen);
    EXPECT_EQ(PixelAt(out, 40, 32), kGreen);
    EXPECT_EQ(PixelAt(out, 25, 4), 0u);
    EXPECT_EQ(PixelAt(out, 25, 31), 0u);
    EXPECT_GT(FilledInColumn(out, 40), 28);
    EXPECT_LT(FilledInColumn(out, 25), 26);
    EXPECT_GT(FilledInColumn(out, 25), 20);
}

TEST_F(WarpCompositionTest, AHalfTurnAboutYShowsThePictureMirrored) {
    auto picture = CreateBitmap(u"pic", 2, 1, {kRed, kBlue});
    const Rect rect{0.25, 0.25, 0.5, 0.5};
    const Picture plain = ComposeScene(Reference("", PosOf(rect)));
    EXPECT_EQ(PixelAt(plain, 20, 18), kRed);
    const Picture out = ComposeScene(Reference("", PosOf(rect) + " " + TurnedAboutY(rect, 180)));
    EXPECT_EQ(PixelAt(out, 17, 10), kBlue);
    EXPECT_EQ(PixelAt(out, 30, 18), kBlue);
    EXPECT_EQ(PixelAt(out, 34, 18), kRed);
    EXPECT_EQ(PixelAt(out, 46, 26), kRed);
    EXPECT_EQ(PixelAt(out, 15, 18), 0u);
    EXPECT_EQ(PixelAt(out, 48, 18), 0u);
}

TEST_F(WarpCompositionTest, QuadsThatCannotBeSeenDrawNothing) {
    auto picture = CreateBitmap(u"pic", 4, 4, Solid(4, 4, kGreen));
    const std::string pivot = " xyz_c=\"0.5,0.5\"";
    const std::string unseen[] = {
        "xyz=\"0.5,0.5,0,0.5,0.5,0,0.5,0.5,0,0.5,0.5,0\"",              // a point
        "xyz=\"0.1,0.1,0,0.5,0.5,0,0.9,0.9,0,0.3,0.3,0\"",              // a line
        "xyz=\"0.25,0.25,0,0.75,0.25,-2,0.75,0.75,0,0.25,0.75,0\"",     // at the viewer
        "xyz=\"0.25,0.25,-3,0.75,0.25,-3,0.75,0.75,-3,0.25,0.75,-3\"",  // behind
        "xyz=\"0.25,0.25,0,0.75,0.75,0,0.75,0.25,0,0.25,0.75,0\"",      // sides crossing
        "xyz=\"0,0,0,1e300,0,0,1e300,1e300,0,0,1e300,0\"",              // beyond all sizes
    };
    for (const std::string& corners : unseen) {
        const std::string pos = "x=\"0.25\" y=\"0.25\" cx=\"0.5\" cy=\"0.5\" " + corners + pivot;
        EXPECT_TRUE(Blank(ComposeScene(Reference("", pos)))) << corners;
        EXPECT_TRUE(Blank(ComposeScene("<object type=\"fillrect\"><pos " + pos + "/></object>")))
            << corners;
    }
}

TEST_F(WarpCompositionTest, UnreadableCornersFallBackToTheRectangle) {
    auto picture = CreateBitmap(u"pic", 8, 6, Patterned(8, 6));
    const std::string rect = "x=\"0.25\" y=\"0.25\" cx=\"0.5\" cy=\"0.5\"";
    const Picture plain = ComposeScene(Reference("", rect));
    const std::string unreadable[] = {
        "xyz=\"0.25,0.25,0,0.75,0.25,0,0.75,0.75,0,0.25,0.75,nan\" xyz_c=\"0.5,0.5\"",
        "xyz=\"0.25,0.25,0,0.75,0.25,0,0.75,0.75,0,0.25,0.75\" xyz_c=\"0.5,0.5\"",
        "xyz=\"0.9,0.25,0,0.75,0.25,0,0.75,0.75,0,0.25,0.75,0\"",  // no pivot
    };
    for (const std::string& corners : unreadable) {
        EXPECT_TRUE(SamePicture(ComposeScene(Reference("", rect + " " + corners)), plain))
            << corners;
    }
}

TEST_F(WarpCompositionTest, AFillRectangleFillsItsQuad) {
    // A bar seen in perspective: narrow at the top (24..40), wide at the bottom (8..56).
    const Picture out = ComposeScene(
        "<object type=\"fillrect\" color=\"4278255360\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" "
        "xyz=\"0.375,0.25,0,0.625,0.25,0,0.875,0.75,0,0.125,0.75,0\" xyz_c=\"0.5,0.5\"/>"
        "</object>");
    EXPECT_EQ(PixelAt(out, 32, 10), kGreen);
    EXPECT_EQ(PixelAt(out, 10, 26), kGreen);
    EXPECT_EQ(PixelAt(out, 53, 26), kGreen);
    EXPECT_EQ(PixelAt(out, 10, 10), 0u);
    EXPECT_EQ(PixelAt(out, 53, 10), 0u);
    EXPECT_EQ(PixelAt(out, 32, 5), 0u);
    EXPECT_EQ(PixelAt(out, 32, 30), 0u);
    EXPECT_EQ(FilledInColumn(out, 32), 18);  // rows 9..26
}

}  // namespace
}  // namespace haldor::render::testing
