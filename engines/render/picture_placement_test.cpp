#include "engines/render/picture_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace haldor::render {
namespace {

// An opaque picture whose every pixel differs from its neighbours in each channel.
Picture Pattern(int width, int height) {
    Picture picture;
    picture.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t b = (x * 53 + y * 7) & 0xFF;
            const std::uint32_t g = (x * 11 + y * 97) & 0xFF;
            const std::uint32_t r = (x * 191 + y * 29) & 0xFF;
            picture.Row(y)[x] = 0xFF000000 | (r << 16) | (g << 8) | b;
        }
    }
    return picture;
}

// One channel of a bilinear sample, pixel by pixel from its definition: the four texels around
// the sample point, weighted in 256ths rounded to nearest, each blend rounded.
std::uint32_t ReferenceChannel(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                               std::uint32_t wx, std::uint32_t wy, int shift) {
    auto channel = [shift](std::uint32_t pixel) { return (pixel >> shift) & 0xFF; };
    auto blend = [](std::uint32_t p, std::uint32_t q, std::uint32_t w) {
        return (p * (256 - w) + q * w + 128) >> 8;
    };
    return blend(blend(channel(a), channel(b), wx), blend(channel(c), channel(d), wx), wy);
}

std::uint32_t ReferenceSample(const Picture& source, double sx, double sy) {
    const double fx = sx - 0.5;
    const double fy = sy - 0.5;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const auto wx = static_cast<std::uint32_t>(std::lround((fx - x0) * 256));
    const auto wy = static_cast<std::uint32_t>(std::lround((fy - y0) * 256));
    auto at = [&source](int x, int y) {
        return source.Row(std::clamp(y, 0, source.height - 1))[std::clamp(x, 0, source.width - 1)];
    };
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16, 24}) {
        result |= ReferenceChannel(at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1),
                                   wx, wy, shift)
                  << shift;
    }
    return result;
}

std::uint32_t ReferenceNearest(const Picture& source, double sx, double sy) {
    const int x = std::clamp(static_cast<int>(std::floor(sx)), 0, source.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(sy)), 0, source.height - 1);
    return source.Row(y)[x];
}

// The pattern with every level of alpha, premultiplied.
Picture TranslucentPattern(int width, int height) {
    Picture picture = Pattern(width, height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const auto alpha = static_cast<std::uint32_t>(i * 37 % 256);
        picture.pixels[i] = PremultiplyArgb((alpha << 24) | (picture.pixels[i] & 0xFFFFFF));
    }
    return picture;
}

// Scaled drawing works out each row's source columns once and gathers a source row once for
// the rows that take it; whatever the size, place, crop, filter and tint, it must pick and weigh
// exactly the texels that sampling each pixel on its own picks.
TEST(PicturePlacementTest, ScalingMatchesPerPixelSampling) {
    const struct {
        const char* name;
        int sourceWidth, sourceHeight;
        double left, top, right, bottom;
        CropFractions crop;
        bool translucent;
        std::uint32_t color = 0xFFFFFFFF;
    } cases[] = {
        {"enlarged at a fractional place", 5, 3, 1.3, 0.7, 18.6, 12.2, {}, false},
        {"enlarged twice on whole pixels", 8, 6, 4, 2, 20, 14, {}, false},
        {"reduced", 40, 30, 2, 1, 15, 8, {}, false},
        {"reduced to half on whole pixels", 48, 40, 3, 2, 27, 22, {}, false},
        {"reduced to a sixth", 181, 139, 0, 0, 30.2, 23.1, {}, false},
        {"odd sizes", 7, 13, 2.25, 1.5, 29.75, 22.5, {}, false},
        {"cropped", 20, 16, 0, 0, 23, 19, {0.1, 0.25, 0.2, 0.05}, false},
        {"cropped to its own size", 30, 20, 5, 4, 26, 18, {0.2, 0.15, 0.1, 0.15}, false},
        {"beyond the canvas on every side", 9, 7, -6.5, -4.25, 40.5, 33.75, {}, false},
        {"one pixel wide", 1, 6, 3, 3, 4, 20, {}, false},
        {"translucent, enlarged", 11, 9, 0.5, 1, 31, 23, {}, true},
        {"translucent, reduced and cropped", 50, 41, 1, 2, 21, 17, {0.05, 0, 0.3, 0.1}, true},
        {"tinted, enlarged three times", 10, 8, 1, 0, 31, 24, {}, false, 0xA0FF8040},
        {"translucent and tinted, enlarged", 6, 5, 0, 0.5, 29, 23, {}, true, 0x60FFFFFF},
    };
    for (const auto& c : cases) {
        for (const bool bilinear : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bilinear ? ", bilinear" : ", nearest"));
            const Picture source = c.translucent ? TranslucentPattern(c.sourceWidth, c.sourceHeight)
                                                 : Pattern(c.sourceWidth, c.sourceHeight);
            Picture target;
            target.Resize(32, 24);
            std::fill(target.pixels.begin(), target.pixels.end(), 0u);
            Placement placement;
            placement.left = c.left;
            placement.top = c.top;
            placement.right = c.right;
            placement.bottom = c.bottom;
            placement.crop = c.crop;
            placement.bilinear = bilinear;
            placement.color = c.color;
            DrawPicture(target, source, placement);

            const double windowLeft = c.crop.left * source.width;
            const double windowTop = c.crop.top * source.height;
            const double windowWidth = (1 - c.crop.left - c.crop.right) * source.width;
            const double windowHeight = (1 - c.crop.top - c.crop.bottom) * source.height;
            int drawn = 0;
            for (int y = 0; y < target.height; ++y) {
                for (int x = 0; x < target.width; ++x) {
                    // A centre on the left or top edge is inside, on the right or bottom not.
                    const bool inside = x + 0.5 >= c.left && x + 0.5 < c.right &&
                                        y + 0.5 >= c.top && y + 0.5 < c.bottom;
                    if (!inside) {
                        EXPECT_EQ(target.Row(y)[x], 0u) << x << "," << y;
                        continue;
                    }
                    const double u = (x + 0.5 - c.left) / (c.right - c.left);
                    const double v = (y + 0.5 - c.top) / (c.bottom - c.top);
                    const double sx = windowLeft + u * windowWidth;
                    const double sy = windowTop + v * windowHeight;
                    // Drawn over a clear target, a premultiplied texel stays as it is.
                    std::uint32_t expected = bilinear ? ReferenceSample(source, sx, sy)
                                                      : ReferenceNearest(source, sx, sy);
                    if (c.color != 0xFFFFFFFF) {
                        TintRow(&expected, 1, c.color);
                    }
                    ASSERT_EQ(target.Row(y)[x], expected) << x << "," << y;
                    ++drawn;
                }
            }
            EXPECT_GT(drawn, 0);
        }
    }
}

// A draw that replaces leaves what drawing onto a clear target leaves, whatever was there, and
// keeps the pixels it does not cover.
TEST(PicturePlacementTest, ReplacingDrawsWhatDrawingOntoAClearTargetDraws) {
    constexpr std::uint32_t kBefore = 0xFF123456;
    Picture source = Pattern(12, 9);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        // Every level of alpha, premultiplied, so that going over the old pixels would show.
        const auto alpha = static_cast<std::uint32_t>(i * 37 % 256);
        source.pixels[i] = PremultiplyArgb((alpha << 24) | (source.pixels[i] & 0xFFFFFF));
    }
    const auto rect = [](double left, double top, double right, double bottom) {
        Placement placement;
        placement.left = left;
        placement.top = top;
        placement.right = right;
        placement.bottom = bottom;
        return placement;
    };
    Placement scaled = rect(-2.5, 1.25, 30.5, 20);
    scaled.bilinear = true;
    Placement tinted = rect(3, 2, 15, 11);  // at its own size: rows are taken as they are
    tinted.color = 0xC0FF8040;
    Placement turned = rect(4, 0, 13, 12);
    turned.quarterTurns = 1;
    Placement onQuad;
    onQuad.quad = PixelQuad{{{2, 1}, {25, 4}, {22, 22}, {5, 19}}};
    for (const Placement& placement : {scaled, tinted, turned, onQuad}) {
        Picture clear;
        clear.Resize(32, 24);
        FillPicture(clear, 0);
        DrawPicture(clear, source, placement);
        Picture replaced;
        replaced.Resize(32, 24);
        FillPicture(replaced, kBefore);
        Placement replacing = placement;
        replacing.replaces = true;
        DrawPicture(replaced, source, replacing);
        int kept = 0;
        for (std::size_t i = 0; i < clear.pixels.size(); ++i) {
            // Pixels the draw left alone are clear in the one and as before in the other.
            const bool untouched = clear.pixels[i] == 0 && replaced.pixels[i] == kBefore;
            ASSERT_TRUE(untouched || replaced.pixels[i] == clear.pixels[i])
                << "pixel " << i << ": " << std::hex << replaced.pixels[i] << " against "
                << clear.pixels[i];
            kept += untouched ? 1 : 0;
        }
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, static_cast<int>(clear.pixels.size()) - 50);
    }
}

}  // namespace
}  // namespace haldor::render
