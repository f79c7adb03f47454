// The recording's BGRA to 4:2:0 conversion: the textbook limited-range BT.601 values of the
// primaries, chroma as the mean of its block, and, on a picture of odd size with padded rows,
// every sample within one level of the exact formula, alpha ignored and nothing written past a
// plane's row.
#include "engines/mediagraph/bgra_to_i420.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace haldor::mediagraph {
namespace {

struct Yuv {
    int y;
    int u;
    int v;
};

// The exact conversion of a colour (components 0..255, may be a block's mean).
Yuv Reference(double r, double g, double b) {
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    return {static_cast<int>(std::lround(16 + luma * 219 / 255)),
            static_cast<int>(std::lround(128 + (b - luma) / 1.772 * 224 / 255)),
            static_cast<int>(std::lround(128 + (r - luma) / 1.402 * 224 / 255))};
}

constexpr std::uint8_t kUntouched = 0xA5;

// Planes of a picture with `padding` spare bytes at the end of every row, filled with
// kUntouched.
struct TestPlanes {
    TestPlanes(int width, int height, int padding)
        : yStride(width + padding),
          cStride((width + 1) / 2 + padding),
          y(static_cast<std::size_t>(yStride) * height, kUntouched),
          u(static_cast<std::size_t>(cStride) * ((height + 1) / 2), kUntouched),
          v(u.size(), kUntouched) {}

    I420Planes Planes() { return {y.data(), yStride, u.data(), cStride, v.data(), cStride}; }

    int yStride;
    int cStride;
    std::vector<std::uint8_t> y;
    std::vector<std::uint8_t> u;
    std::vector<std::uint8_t> v;
};

std::vector<std::uint8_t> Solid(int width, int height, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {b, g, r, 0xFF});
    }
    return pixels;
}

TEST(BgraToI420Test, PrimariesGetTheirTextbookValues) {
    struct Case {
        std::uint8_t r, g, b;
        Yuv expected;
    };
    const Case cases[] = {
        {0, 0, 0, {16, 128, 128}},       {255, 255, 255, {235, 128, 128}},
        {128, 128, 128, {126, 128, 128}}, {255, 0, 0, {81, 90, 240}},
        {0, 255, 0, {145, 54, 34}},       {0, 0, 255, {41, 240, 110}},
    };
    // Wide enough for the eight-pixel steps and a remainder.
    constexpr int kWidth = 18;
    constexpr int kHeight = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.r} << "," << int{c.g} << "," << int{c.b});
        const std::vector<std::uint8_t> pixels = Solid(kWidth, kHeight, c.r, c.g, c.b);
        TestPlanes out(kWidth, kHeight, 0);
        ConvertBgraToI420(pixels.data(), kWidth * 4, kWidth, kHeight, out.Planes());
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(out.y[x], c.expected.y) << x;
            EXPECT_EQ(out.y[kWidth + x], c.expected.y) << x;
        }
        for (int x = 0; x < kWidth / 2; ++x) {
            EXPECT_EQ(out.u[x], c.expected.u) << x;
            EXPECT_EQ(out.v[x], c.expected.v) << x;
        }
    }
}

TEST(BgraToI420Test, ChromaIsTheMeanOfItsBlock) {
    // Red and blue in a checkerboard: every block holds two of each, in both the eight-pixel
    // steps and the remainder.
    constexpr int kWidth = 12;
    constexpr int kHeight = 2;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool red = (x + y) % 2 == 0;
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(red ? 0 : 255), 0,
                                         static_cast<std::uint8_t>(red ? 255 : 0), 0xFF});
        }
    }
    TestPlanes out(kWidth, kHeight, 0);
    ConvertBgraToI420(pixels.data(), kWidth * 4, kWidth, kHeight, out.Planes());
    const Yuv mean = Reference(127.5, 0, 127.5);
    for (int x = 0; x < kWidth / 2; ++x) {
        EXPECT_EQ(out.u[x], mean.u) << x;
        EXPECT_EQ(out.v[x], mean.v) << x;
    }
    EXPECT_EQ(out.y[0], Reference(255, 0, 0).y);
    EXPECT_EQ(out.y[1], Reference(0, 0, 255).y);
}

TEST(BgraToI420Test, AnOddPictureWithPaddedRowsMatchesTheFormula) {
    // 21 columns: two eight-pixel steps, then five, the last without a right neighbour; 7 rows,
    // the last without a row below.
    constexpr int kWidth = 21;
    constexpr int kHeight = 7;
    constexpr int kStride = kWidth * 4 + 12;
    constexpr int kPadding = 5;
    std::mt19937 random(7);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kStride) * kHeight);
    for (std::uint8_t& byte : pixels) {
        byte = static_cast<std::uint8_t>(random());  // alpha too: it must not matter
    }
    TestPlanes out(kWidth, kHeight, kPadding);
    ConvertBgraToI420(pixels.data(), kStride, kWidth, kHeight, out.Planes());

    auto at = [&](int x, int y, int channel) {
        return static_cast<double>(pixels[static_cast<std::size_t>(y) * kStride + x * 4 + channel]);
    };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int expected = Reference(at(x, y, 2), at(x, y, 1), at(x, y, 0)).y;
            EXPECT_NEAR(out.y[static_cast<std::size_t>(y) * out.yStride + x], expected, 1)
                << x << "," << y;
        }
        for (int x = kWidth; x < out.yStride; ++x) {
            EXPECT_EQ(out.y[static_cast<std::size_t>(y) * out.yStride + x], kUntouched);
        }
    }
    const int chromaWidth = (kWidth + 1) / 2;
    for (int cy = 0; cy < (kHeight + 1) / 2; ++cy) {
        for (int cx = 0; cx < chromaWidth; ++cx) {
            // An odd last column or row counts its pixels twice.
            const int x0 = 2 * cx;
            const int y0 = 2 * cy;
            const int x1 = std::min(x0 + 1, kWidth - 1);
            const int y1 = std::min(y0 + 1, kHeight - 1);
            double mean[3];
            for (int channel = 0; channel < 3; ++channel) {
                mean[channel] = (at(x0, y0, channel) + at(x1, y0, channel) +
                                 at(x0, y1, channel) + at(x1, y1, channel)) /
                                4;
            }
            const Yuv expected = Reference(mean[2], mean[1], mean[0]);
            const std::size_t index = static_cast<std::size_t>(cy) * out.cStride + cx;
            EXPECT_NEAR(out.u[index], expected.u, 1) << cx << "," << cy;
            EXPECT_NEAR(out.v[index], expected.v, 1) << cx << "," << cy;
        }
        for (int cx = chromaWidth; cx < out.cStride; ++cx) {
            const std::size_t index = static_cast<std::size_t>(cy) * out.cStride + cx;
            EXPECT_EQ(out.u[index], kUntouched);
            EXPECT_EQ(out.v[index], kUntouched);
        }
    }
}

}  // namespace
}  // namespace haldor::mediagraph
