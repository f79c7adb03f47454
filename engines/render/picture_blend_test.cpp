#include "engines/render/picture_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace haldor::render {
namespace {

std::uint32_t ReferenceOver(std::uint32_t source, std::uint32_t target) {
    const double inverse = 1.0 - static_cast<double>(source >> 24) / 255.0;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double value = ((source >> shift) & 0xFF) + ((target >> shift) & 0xFF) * inverse;
        out |= static_cast<std::uint32_t>(std::lround(value)) << shift;
    }
    return out;
}

std::uint32_t RandomPremultiplied(std::mt19937& random) {
    const std::uint32_t alpha = random() & 0xFF;
    std::uint32_t pixel = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        pixel |= (alpha == 0 ? 0 : random() % (alpha + 1)) << shift;
    }
    return pixel;
}

// Pictures are kept across frames for their memory: a steady size keeps the same pixels, a
// smaller one gives back what it no longer needs.
TEST(PictureBlendTest, ResizeKeepsMemoryAtOneSizeAndGivesItBackWhenShrinking) {
    Picture picture;
    picture.Resize(64, 32);
    const std::uint32_t* kept = picture.pixels.data();
    picture.Resize(32, 64);
    EXPECT_EQ(picture.pixels.data(), kept);  // the same number of pixels
    EXPECT_EQ(picture.pixels.size(), 64u * 32u);
    picture.Resize(8, 4);
    EXPECT_EQ(picture.pixels.size(), 32u);
    EXPECT_EQ(picture.pixels.capacity(), 32u);
    picture.Resize(0, 5);
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.pixels.capacity(), 0u);
}

TEST(PictureBlendTest, OverMatchesTheExactFormulaForValidPremultipliedPixels) {
    std::mt19937 random(7);
    // Whole groups of pixels blended together, and a remainder.
    std::vector<std::uint32_t> sources(4099);
    std::vector<std::uint32_t> targets(4099);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i] = RandomPremultiplied(random);
        targets[i] = RandomPremultiplied(random);
    }
    std::vector<std::uint32_t> blended = targets;
    BlendRowOver(blended.data(), sources.data(), static_cast<int>(blended.size()));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ASSERT_EQ(blended[i], ReferenceOver(sources[i], targets[i]))
            << std::hex << sources[i] << " over " << targets[i];
    }
}

TEST(PictureBlendTest, OverKeepsOrReplacesAtTheAlphaExtremes) {
    struct Case {
        std::uint32_t source;
        std::uint32_t target;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x00000000, 0xFF123456, 0xFF123456},  // transparent keeps the target
        {0xFF00FF00, 0xFF123456, 0xFF00FF00},  // opaque replaces it
        {0x80800000, 0xFF0000FF, 0xFF80007F},  // half red over blue
        {0x80800000, 0x00000000, 0x80800000},  // over nothing stays as it was
    };
    for (const Case& c : cases) {
        std::uint32_t target = c.target;
        BlendRowOver(&target, &c.source, 1);
        EXPECT_EQ(target, c.expected) << std::hex << c.source << " over " << c.target;
    }
}

// Opaque pixels are copied where a row starts with them: the blend must stay exact wherever the
// first translucent one falls, and whatever its alpha.
TEST(PictureBlendTest, RowsStartingOpaqueBlendAsTheFormulaSays) {
    std::mt19937 random(11);
    const std::uint32_t firstTranslucentAlphas[] = {0xFE, 0x7F, 0x01, 0x00};
    for (int count : {0, 1, 3, 4, 5, 15, 16, 17, 20, 31, 33, 64, 70}) {
        for (int opaqueLead = 0; opaqueLead <= count; ++opaqueLead) {
            for (std::uint32_t alpha : firstTranslucentAlphas) {
                std::vector<std::uint32_t> sources(static_cast<std::size_t>(count));
                std::vector<std::uint32_t> targets(sources.size());
                for (std::size_t i = 0; i < sources.size(); ++i) {
                    targets[i] = RandomPremultiplied(random) | 0xFF000000u;
                    sources[i] = static_cast<int>(i) < opaqueLead
                                     ? 0xFF000000u | (random() & 0xFFFFFF)
                                     : RandomPremultiplied(random);
                }
                if (opaqueLead < count) {
                    sources[static_cast<std::size_t>(opaqueLead)] = alpha << 24;
                }
                std::vector<std::uint32_t> blended = targets;
                BlendRowOver(blended.data(), sources.data(), count);
                for (std::size_t i = 0; i < sources.size(); ++i) {
                    ASSERT_EQ(blended[i], ReferenceOver(sources[i], targets[i]))
                        << "pixel " << i << " of " << count << ", " << opaqueLead << " opaque";
                }
            }
        }
    }
}

TEST(PictureBlendTest, PremultiplyAndTintKeepPixelsValid) {
    EXPECT_EQ(PremultiplyArgb(0x80FF0000), 0x80800000u);
    EXPECT_EQ(PremultiplyArgb(0xFF102030), 0xFF102030u);
    EXPECT_EQ(PremultiplyArgb(0x00FFFFFF), 0u);

    // Half opacity with a red-only tint: blue and green vanish, red and alpha halve.
    std::uint32_t row[] = {0xFFFFFFFF};
    TintRow(row, 1, 0x80FF0000);
    EXPECT_EQ(row[0], 0x80800000u);

    // Claimed premultiplied input with too much colour is clamped to its alpha.
    std::uint32_t bad[] = {0x40FF8010};
    ClampPremultipliedRow(bad, 1);
    EXPECT_EQ(bad[0], 0x40404010u);
}

TEST(PictureBlendTest, FillsAndLinesClipToThePicture) {
    Picture picture;
    picture.Resize(8, 4);
    FillPicture(picture, 0);
    FillRectOver(picture, {-100, -100, 2, 100}, 0xFF0000FF);
    OutlineRectOver(picture, {4, 0, 8, 4}, 0xFF00FF00);
    LineOver(picture, -1000000000, 2, 1000000000, 2, 0xFFFF0000);  // far too long: left out
    LineOver(picture, 3, -5, 3, 10, 0xFFFF0000);
    EXPECT_EQ(picture.Row(0)[0], 0xFF0000FFu);
    EXPECT_EQ(picture.Row(3)[1], 0xFF0000FFu);
    EXPECT_EQ(picture.Row(2)[2], 0u);
    EXPECT_EQ(picture.Row(0)[3], 0xFFFF0000u);
    EXPECT_EQ(picture.Row(3)[3], 0xFFFF0000u);
    EXPECT_EQ(picture.Row(1)[4], 0xFF00FF00u);  // outline edge
    EXPECT_EQ(picture.Row(1)[5], 0u);           // outline inside stays empty
    EXPECT_EQ(picture.Row(3)[7], 0xFF00FF00u);
}

}  // namespace
}  // namespace haldor::render
