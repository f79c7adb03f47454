#include "platform/picture/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/picture/picture_decoders.h"

namespace {

using haldor::picture::DecodedPicture;
using haldor::picture::DecodeJpeg;
using haldor::picture::EncodeJpeg;

// 16 x 16 pixels: a red left half and a blue right half, with a fourth byte that varies.
std::vector<BYTE> TwoHalves() {
    std::vector<BYTE> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            pixels.insert(pixels.end(), {BYTE(left ? 0 : 220), 0, BYTE(left ? 220 : 0), BYTE(x)});
        }
    }
    return pixels;
}

TEST(JpegEncoderTest, TopDownAndBottomUpRowsDecodeToThePicture) {
    const std::vector<BYTE> topDown = TwoHalves();
    std::vector<BYTE> bottomUp;
    for (int y = 15; y >= 0; --y) {
        bottomUp.insert(bottomUp.end(), topDown.begin() + y * 64, topDown.begin() + (y + 1) * 64);
    }
    const struct {
        const char* name;
        const BYTE* topRow;
        std::ptrdiff_t rowStep;
    } cases[] = {
        {"top-down", topDown.data(), 64},
        {"bottom-up", bottomUp.data() + 15 * 64, -64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> file;
        ASSERT_EQ(EncodeJpeg(16, 16, c.topRow, c.rowStep, 90, &file), S_OK);
        DecodedPicture picture;
        ASSERT_EQ(DecodeJpeg(file.data(), file.size(), &picture), S_OK);
        ASSERT_EQ(picture.width, 16);
        ASSERT_EQ(picture.height, 16);
        // Lossy: the middle of each half keeps its colour within a small tolerance.
        const BYTE* leftMiddle = picture.pixels.data() + (8 * 16 + 3) * 4;
        const BYTE* rightMiddle = picture.pixels.data() + (8 * 16 + 12) * 4;
        EXPECT_LT(std::abs(leftMiddle[2] - 220), 12);
        EXPECT_LT(leftMiddle[0], 12);
        EXPECT_LT(std::abs(rightMiddle[0] - 220), 12);
        EXPECT_LT(rightMiddle[2], 12);
    }
}

TEST(JpegEncoderTest, ALowerQualityMakesASmallerFile) {
    std::vector<BYTE> noise(64 * 64 * 4);
    unsigned seed = 7;
    for (BYTE& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<BYTE>(seed >> 16);
    }
    std::vector<BYTE> low;
    std::vector<BYTE> high;
    ASSERT_EQ(EncodeJpeg(64, 64, noise.data(), 256, 10, &low), S_OK);
    ASSERT_EQ(EncodeJpeg(64, 64, noise.data(), 256, 95, &high), S_OK);
    EXPECT_LT(low.size(), high.size());
}

TEST(JpegEncoderTest, RefusesEmptyAndOversizedPicturesBeforeReadingPixels) {
    const BYTE pixel[4] = {1, 2, 3, 4};
    const struct {
        int width;
        int height;
        HRESULT expected;
    } cases[] = {{0, 1, E_INVALIDARG},
                 {1, 0, E_INVALIDARG},
                 {-1, 1, E_INVALIDARG},
                 {1 << 20, 1 << 20, E_INVALIDARG}};
    for (const auto& c : cases) {
        std::vector<BYTE> file{1};
        EXPECT_EQ(EncodeJpeg(c.width, c.height, pixel, 4, 75, &file), c.expected);
        EXPECT_TRUE(file.empty());
    }
    std::vector<BYTE> file;
    EXPECT_EQ(EncodeJpeg(1, 1, nullptr, 4, 75, &file), E_POINTER);
    EXPECT_EQ(EncodeJpeg(1, 1, pixel, 4, 75, nullptr), E_POINTER);
}

}  // namespace
