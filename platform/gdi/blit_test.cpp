#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_canvas.h"

namespace {

// A distinct colour (and alpha) for every source pixel.
std::uint32_t SourceColour(int x, int y) {
    return 0x80000000u | static_cast<std::uint32_t>(y * 16 + x) << 8 | 0x05;
}

void PaintSource(const TestCanvas& canvas) {
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            canvas.SetPixel(x, y, SourceColour(x, y));
        }
    }
}

constexpr std::uint32_t kBlitGround = 0xFFEEEEEE;

struct BlitCase {
    int x, y, cx, cy, x1, y1;
};

TEST(BlitTest, BitBltCopiesExactlyWhatLiesInsideBothBitmaps) {
    const BlitCase cases[] = {
        {0, 0, 5, 4, 0, 0},    // everything
        {2, 1, 5, 4, 0, 0},    // runs off the target's right and bottom
        {-2, -1, 5, 4, 0, 0},  // starts left of and above the target
        {0, 0, 5, 4, 3, 2},    // reads past the source's right and bottom
        {1, 1, 3, 2, -1, -1},  // reads from left of and above the source
        {1, 1, 2, 2, 1, 1},    // an inner block
        {6, 0, 2, 2, 0, 0},    // wholly outside the target
        {0, 0, 2, 2, 5, 0},    // wholly outside the source
        {0, 0, -2, 2, 0, 0},   // negative width copies nothing
        {INT_MAX, 0, INT_MAX, 1, INT_MIN, 0},
    };
    TestCanvas source(5, 4);
    PaintSource(source);
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.cx << "x" << c.cy
                                        << " from " << c.x1 << "," << c.y1);
        TestCanvas target(6, 5, 32, false);
        target.FillPixels(kBlitGround);
        EXPECT_TRUE(BitBlt(target.Dc(), c.x, c.y, c.cx, c.cy, source.Dc(), c.x1, c.y1, SRCCOPY));
        for (int y = 0; y < target.Height(); ++y) {
            for (int x = 0; x < target.Width(); ++x) {
                const long long sx = static_cast<long long>(x) - c.x + c.x1;
                const long long sy = static_cast<long long>(y) - c.y + c.y1;
                const bool copied = x >= c.x && x - static_cast<long long>(c.x) < c.cx &&
                                    y >= c.y && y - static_cast<long long>(c.y) < c.cy && sx >= 0 &&
                                    sx < 5 && sy >= 0 && sy < 4;
                ASSERT_EQ(
                    target.Pixel(x, y),
                    copied ? SourceColour(static_cast<int>(sx), static_cast<int>(sy)) : kBlitGround)
                    << "at " << x << "," << y;
            }
        }
    }
}

TEST(BlitTest, BitBltConvertsBetweenDepths) {
    TestCanvas source24(2, 1, 24);
    source24.Row(0)[0] = 1;  // B
    source24.Row(0)[1] = 2;  // G
    source24.Row(0)[2] = 3;  // R
    TestCanvas grey(2, 1, 8, true, TestCanvas::GreyPalette());
    grey.Row(0)[0] = 200;
    TestCanvas target(2, 1);
    target.FillPixels(kBlitGround);

    ASSERT_TRUE(BitBlt(target.Dc(), 0, 0, 1, 1, source24.Dc(), 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(target.Dc(), 1, 0, 1, 1, grey.Dc(), 0, 0, SRCCOPY | CAPTUREBLT));
    EXPECT_EQ(target.Pixel(0, 0), 0x00030201u);  // alpha 0 from a source without alpha
    EXPECT_EQ(target.Pixel(1, 0), 0x00C8C8C8u);

    // Back into the grey bitmap: the nearest grey of the palette.
    target.SetPixel(0, 0, 0xFF646464);
    ASSERT_TRUE(BitBlt(grey.Dc(), 1, 0, 1, 1, target.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(grey.Index(1, 0), 100);
}

TEST(BlitTest, OverlappingCopyWithinOneBitmapMovesThePicture) {
    for (const auto& [dx, dy] :
         {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        TestCanvas canvas(5, 4);
        PaintSource(canvas);
        ASSERT_TRUE(BitBlt(canvas.Dc(), dx, dy, 5, 4, canvas.Dc(), 0, 0, SRCCOPY));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int sx = x - dx;
                const int sy = y - dy;
                const bool moved = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
                ASSERT_EQ(canvas.Pixel(x, y), moved ? SourceColour(sx, sy) : SourceColour(x, y))
                    << "at " << x << "," << y;
            }
        }
    }
}

TEST(BlitTest, OnlyPlainCopiesAreOffered) {
    TestCanvas a(2, 2);
    TestCanvas b(2, 2);
    SetLastError(0);
    EXPECT_FALSE(BitBlt(a.Dc(), 0, 0, 2, 2, b.Dc(), 0, 0, 0x00EE0086));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(BitBlt(a.Dc(), 0, 0, 2, 2, screen, 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(screen, 0, 0, 2, 2, a.Dc(), 0, 0, 1, 1, SRCCOPY));
    ReleaseDC(nullptr, screen);
}

TEST(BlitTest, StretchBltRepeatsAndMirrorsNearestPixels) {
    TestCanvas source(2, 2);
    PaintSource(source);
    struct Case {
        const char* name;
        int wDest, hDest;
        bool mirrorX, mirrorY;
    };
    for (const Case& c : {Case{"double", 4, 4, false, false}, Case{"mirror x", -4, 4, true, false},
                          Case{"mirror y", 4, -4, false, true}}) {
        SCOPED_TRACE(c.name);
        TestCanvas target(4, 4);
        const int xDest = c.wDest < 0 ? 4 : 0;
        const int yDest = c.hDest < 0 ? 4 : 0;
        ASSERT_TRUE(StretchBlt(target.Dc(), xDest, yDest, c.wDest, c.hDest, source.Dc(), 0, 0, 2, 2,
                               SRCCOPY));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int sx = c.mirrorX ? 1 - x / 2 : x / 2;
                const int sy = c.mirrorY ? 1 - y / 2 : y / 2;
                ASSERT_EQ(target.Pixel(x, y), SourceColour(sx, sy)) << x << "," << y;
            }
        }
    }
}

TEST(BlitTest, StretchBltShrinksAndClips) {
    TestCanvas source(4, 4);
    PaintSource(source);
    TestCanvas target(3, 3);
    target.FillPixels(kBlitGround);
    // 4x4 onto 2x2 at (2, 2): only the target's corner pixel is inside.
    ASSERT_TRUE(StretchBlt(target.Dc(), 2, 2, 2, 2, source.Dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(target.Pixel(2, 2), SourceColour(0, 0));
    EXPECT_EQ(target.Pixel(1, 1), kBlitGround);
    EXPECT_EQ(target.Pixel(2, 1), kBlitGround);
}

// The premultiplied source-over rule, in floating point, rounded.
BYTE ExpectedPremultiplied(int s, int d, int alpha, int constant) {
    const double k = constant / 255.0;
    return static_cast<BYTE>(std::lround(std::min(255.0, s * k + d * (1.0 - alpha * k / 255.0))));
}

std::uint32_t Pack(BYTE a, BYTE r, BYTE g, BYTE b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | b;
}

TEST(BlitTest, AlphaBlendWithSourceAlphaFollowsThePremultipliedRule) {
    struct Case {
        std::uint32_t source;
        std::uint32_t target;
        BYTE constant;
    };
    const Case cases[] = {
        {0xFF102030, 0xFFA0B0C0, 255},  // opaque source replaces
        {0x00000000, 0xFFA0B0C0, 255},  // transparent source keeps
        {0x80402010, 0xFF646464, 255},  // half coverage
        {0x80402010, 0x00646464, 128},  // with a constant alpha too
        {0x40FF0000, 0x80808080, 200},  // colour above alpha saturates, never wraps
        {0xFFFFFFFF, 0xFFFFFFFF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.source << " over " << c.target << " k "
                                        << std::dec << int{c.constant});
        TestCanvas source(1, 1);
        TestCanvas target(1, 1);
        source.SetPixel(0, 0, c.source);
        target.SetPixel(0, 0, c.target);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, AC_SRC_ALPHA};
        ASSERT_TRUE(AlphaBlend(target.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, 1, 1, blend));
        const int alpha = static_cast<int>(c.source >> 24);
        auto channel = [](std::uint32_t v, int shift) {
            return static_cast<int>((v >> shift) & 0xFF);
        };
        EXPECT_EQ(target.Pixel(0, 0),
                  Pack(ExpectedPremultiplied(alpha, channel(c.target, 24), alpha, c.constant),
                       ExpectedPremultiplied(channel(c.source, 16), channel(c.target, 16), alpha,
                                             c.constant),
                       ExpectedPremultiplied(channel(c.source, 8), channel(c.target, 8), alpha,
                                             c.constant),
                       ExpectedPremultiplied(channel(c.source, 0), channel(c.target, 0), alpha,
                                             c.constant)));
    }
}

TEST(BlitTest, AlphaBlendHandComputedValues) {
    TestCanvas source(1, 1);
    TestCanvas target(1, 1);
    source.SetPixel(0, 0, 0x80400000);  // alpha 128, red 64
    target.SetPixel(0, 0, 0xFFC80000);  // red 200
    ASSERT_TRUE(AlphaBlend(target.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, 1, 1,
                           BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
    // red: 64 + 200 * 127 / 255 = 163.6; alpha: 128 + 255 * 127 / 255 = 255
    EXPECT_EQ(target.Pixel(0, 0), 0xFFA40000u);
}

TEST(BlitTest, AlphaBlendWithConstantAlphaOnlyMixesEveryChannel) {
    TestCanvas source(1, 1, 24);
    source.Row(0)[2] = 200;  // red
    TestCanvas target(1, 1);
    target.SetPixel(0, 0, 0xFF000064);  // blue 100
    ASSERT_TRUE(AlphaBlend(target.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, 1, 1,
                           BLENDFUNCTION{AC_SRC_OVER, 0, 51, 0}));
    // k = 0.2: red 200 * 0.2 = 40; blue 100 * 0.8 = 80; alpha 255 * 0.8 = 204
    EXPECT_EQ(target.Pixel(0, 0), Pack(204, 40, 0, 80));
}

TEST(BlitTest, AlphaBlendClipsToBothBitmaps) {
    TestCanvas source(3, 3);
    source.FillPixels(0xFF0000FF);
    TestCanvas target(4, 4);
    target.FillPixels(kBlitGround);
    // Placed at (-1, 2) reading from (1, 0): target columns 0..1, row 2..3, from source 2.
    ASSERT_TRUE(AlphaBlend(target.Dc(), -1, 2, 3, 3, source.Dc(), 1, 0, 3, 3,
                           BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int sx = x + 1 + 1;
            const bool blended = y >= 2 && x <= 1 && sx < 3;
            ASSERT_EQ(target.Pixel(x, y), blended ? 0xFF0000FFu : kBlitGround) << x << "," << y;
        }
    }
}

TEST(BlitTest, AlphaBlendRefusesWhatItCannotDo) {
    TestCanvas source32(2, 2);
    TestCanvas source24(2, 2, 24);
    TestCanvas target(2, 2);
    const BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(AlphaBlend(target.Dc(), 0, 0, 2, 2, source24.Dc(), 0, 0, 2, 2, perPixel));
    EXPECT_FALSE(AlphaBlend(target.Dc(), 0, 0, -2, 2, source32.Dc(), 0, 0, 2, 2, perPixel));
    EXPECT_FALSE(AlphaBlend(target.Dc(), 0, 0, 2, 2, source32.Dc(), 0, 0, 2, 2,
                            BLENDFUNCTION{1, 0, 255, AC_SRC_ALPHA}));
    EXPECT_FALSE(AlphaBlend(target.Dc(), 0, 0, 2, 2, source32.Dc(), 0, 0, 2, 2,
                            BLENDFUNCTION{AC_SRC_OVER, 0, 255, 2}));
}

}  // namespace
