#include "platform/picture/png_encoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/picture/picture_decoders.h"

namespace {

using haldor::picture::DecodedPicture;
using haldor::picture::DecodePng;
using haldor::picture::EncodeOpaquePng;
using haldor::picture::PictureAlpha;

// 3 x 2 pixels whose colours all differ, with a fourth byte that varies and is not alpha.
std::vector<BYTE> GradientWithVaryingFourthByte() {
    std::vector<BYTE> pixels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            pixels.insert(pixels.end(), {BYTE(40 * x + 10), BYTE(100 * y + 20), 200, BYTE(x)});
        }
    }
    return pixels;
}

TEST(PngEncoderTest, TopDownAndBottomUpRowsDecodeToTheSameOpaquePicture) {
    const std::vector<BYTE> topDown = GradientWithVaryingFourthByte();
    // The same picture with its rows stored bottom row first.
    std::vector<BYTE> bottomUp(topDown.begin() + 12, topDown.end());
    bottomUp.insert(bottomUp.end(), topDown.begin(), topDown.begin() + 12);
    const struct {
        const char* name;
        const BYTE* topRow;
        std::ptrdiff_t rowStep;
    } cases[] = {
        {"top-down", topDown.data(), 12},
        {"bottom-up", bottomUp.data() + 12, -12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> file;
        ASSERT_EQ(EncodeOpaquePng(3, 2, c.topRow, c.rowStep, &file), S_OK);
        DecodedPicture picture;
        ASSERT_EQ(DecodePng(file.data(), file.size(), &picture), S_OK);
        EXPECT_EQ(picture.width, 3);
        EXPECT_EQ(picture.height, 2);
        EXPECT_EQ(picture.alpha, PictureAlpha::kOpaque);
        std::vector<BYTE> expected = topDown;
        for (std::size_t i = 3; i < expected.size(); i += 4) {
            expected[i] = 255;
        }
        EXPECT_EQ(picture.pixels, expected);
    }
}

TEST(PngEncoderTest, RefusesEmptyAndOversizedPicturesBeforeReadingPixels) {
    const BYTE pixel[4] = {1, 2, 3, 4};
    // Sizes whose rows would lie far beyond the one pixel given: refused from the size alone.
    const struct {
        int width;
        int height;
    } cases[] = {{0, 1}, {1, 0}, {-1, 1}, {16385, 1}, {1, 16385}, {16384, 16384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::vector<BYTE> file{9};
        EXPECT_EQ(EncodeOpaquePng(c.width, c.height, pixel, 4, &file), E_INVALIDARG);
        EXPECT_TRUE(file.empty());
    }
}

}  // namespace
