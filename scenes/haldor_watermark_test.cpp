#include "scenes/haldor_watermark.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_ptr.h"

namespace {

std::vector<BYTE> PixelAt(const WatermarkPicture& picture, UINT x, UINT rowFromBottom) {
    const std::size_t at = (std::size_t{rowFromBottom} * picture.width + x) * 4;
    return {picture.pixels.begin() + at, picture.pixels.begin() + at + 4};
}

TEST(HaldorWatermarkTest, ThePicturesLoadInTheirOrderBottomRowFirstInBothForms) {
    HRESULT result = S_OK;
    ComPtr<CHaldorWatermark> watermark(new CHaldorWatermark(nullptr, &result));
    ASSERT_EQ(result, S_OK);
    // Resources 158, 162, 161, 160 and 159, the largest first.
    const UINT widths[] = {181, 140, 139, 118, 99};
    const UINT heights[] = {48, 39, 39, 34, 28};
    for (std::size_t index = 0; index < 5; ++index) {
        const WatermarkPicture& rgb = watermark->m_rgbPictures[index];
        const WatermarkPicture& yuv = watermark->m_yuvPictures[index];
        ASSERT_EQ(rgb.width, widths[index]);
        ASSERT_EQ(rgb.height, heights[index]);
        ASSERT_EQ(rgb.pixels.size(), std::size_t{rgb.width} * rgb.height * 4);
        ASSERT_EQ(yuv.width, rgb.width);
        ASSERT_EQ(yuv.height, rgb.height);
        // The red rule runs along the picture's top, the last row in memory.
        EXPECT_EQ(PixelAt(rgb, 0, rgb.height - 1), (std::vector<BYTE>{0, 0, 255, 255}));
        // White in the middle becomes studio-range white; the alpha stays.
        const UINT middle = rgb.height / 2;
        EXPECT_EQ(PixelAt(rgb, rgb.width / 2, middle), (std::vector<BYTE>{255, 255, 255, 255}));
        EXPECT_EQ(PixelAt(yuv, yuv.width / 2, middle), (std::vector<BYTE>{128, 128, 233, 255}));
        // Red: Y 16 + 65, U 128 - 37, V 128 + 111.
        EXPECT_EQ(PixelAt(yuv, 0, yuv.height - 1), (std::vector<BYTE>{239, 91, 81, 255}));
        // The translucent field keeps its alpha in both forms.
        EXPECT_EQ(PixelAt(rgb, 0, 0)[3], 128);
        EXPECT_EQ(PixelAt(yuv, 0, 0)[3], 128);
    }
}

TEST(HaldorWatermarkTest, APictureThatDiffersFromItsDigestFailsTheConstruction) {
    for (std::size_t wrong = 0; wrong < 5; ++wrong) {
        std::array<std::uint32_t, 5> digests = kWatermarkPictureDigests;
        digests[wrong] ^= 1;
        HRESULT result = S_OK;
        ComPtr<CHaldorWatermark> watermark(new CHaldorWatermark(nullptr, digests, &result));
        EXPECT_EQ(result, E_FAIL) << wrong;
        EXPECT_TRUE(watermark->m_rgbPictures[wrong].pixels.empty()) << wrong;
        EXPECT_TRUE(watermark->m_yuvPictures[wrong].pixels.empty()) << wrong;
    }
}

}  // namespace
