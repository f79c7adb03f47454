// Pictures as frame clients get them, in each pixel format a client can ask for.
#include "engines/mediagraph/client_picture.h"

#include <gtest/gtest.h>

namespace haldor::mediagraph {
namespace {

// Top-down BGRA: red, green / blue, white; then a third column of black when `width` is 3.
std::vector<BYTE> Pixels(LONG width) {
    const BYTE red[] = {0, 0, 255, 10};
    const BYTE green[] = {0, 255, 0, 20};
    const BYTE blue[] = {255, 0, 0, 30};
    const BYTE white[] = {255, 255, 255, 40};
    const BYTE black[] = {0, 0, 0, 50};
    std::vector<BYTE> pixels;
    for (const BYTE* pixel : {red, green, black, blue, white, black}) {
        if (width == 2 && pixel == black) {
            continue;
        }
        pixels.insert(pixels.end(), pixel, pixel + 4);
    }
    return pixels;
}

VideoPicture PictureOf(const std::vector<BYTE>& pixels, LONG width) {
    return {pixels.data(), width, 2, width * 4, 0};
}

// Y, U and V of the test colours in BT.601 studio range.
constexpr BYTE kRedY = 81, kRedU = 91, kRedV = 239;
constexpr BYTE kGreenY = 144, kGreenU = 54, kGreenV = 35;
constexpr BYTE kBlueY = 40, kBlueU = 239, kBlueV = 110;
constexpr BYTE kWhiteY = 233, kWhiteU = 128, kWhiteV = 128;

TEST(ClientPicture, Rgb32KeepsTheRowsBottomUp) {
    const std::vector<BYTE> pixels = Pixels(2);
    ClientPicture out;
    ASSERT_TRUE(ToClientPicture(PictureOf(pixels, 2), BI_RGB, &out));
    EXPECT_EQ(out.subtype, MEDIASUBTYPE_RGB32);
    EXPECT_EQ(out.stride, 8);
    const std::vector<BYTE> expected = {255, 0, 0,   30, 255, 255, 255, 40,
                                        0,   0, 255, 10, 0,   255, 0,   20};
    EXPECT_EQ(out.bytes, expected);
}

TEST(ClientPicture, AyuvKeepsEachPixelsAlpha) {
    const std::vector<BYTE> pixels = Pixels(2);
    ClientPicture out;
    ASSERT_TRUE(ToClientPicture(PictureOf(pixels, 2), MEDIASUBTYPE_AYUV.Data1, &out));
    EXPECT_EQ(out.subtype, MEDIASUBTYPE_AYUV);
    const std::vector<BYTE> expected = {kRedV,  kRedU,  kRedY,  10, kGreenV, kGreenU, kGreenY, 20,
                                        kBlueV, kBlueU, kBlueY, 30, kWhiteV, kWhiteU, kWhiteY, 40};
    EXPECT_EQ(out.bytes, expected);
}

TEST(ClientPicture, Yuy2PairsShareTheMeanOfTheirChroma) {
    const std::vector<BYTE> pixels = Pixels(3);
    ClientPicture out;
    ASSERT_TRUE(ToClientPicture(PictureOf(pixels, 3), MEDIASUBTYPE_YUY2.Data1, &out));
    // Three pixels of 16 bits, rounded up to whole words.
    EXPECT_EQ(out.stride, 8);
    ASSERT_EQ(out.bytes.size(), 16u);
    EXPECT_EQ(out.bytes[0], kRedY);
    EXPECT_EQ(out.bytes[1], (kRedU + kGreenU) / 2);
    EXPECT_EQ(out.bytes[2], kGreenY);
    EXPECT_EQ(out.bytes[3], (kRedV + kGreenV) / 2);
    // The odd last pixel pairs with itself: black's luma twice.
    EXPECT_EQ(out.bytes[4], 16);
    EXPECT_EQ(out.bytes[6], 16);
}

TEST(ClientPicture, Nv12HasALumaPlaneThenEachBlocksMeanChroma) {
    const std::vector<BYTE> pixels = Pixels(2);
    ClientPicture out;
    ASSERT_TRUE(ToClientPicture(PictureOf(pixels, 2), MEDIASUBTYPE_NV12.Data1, &out));
    const std::vector<BYTE> expected = {kRedY,
                                        kGreenY,
                                        kBlueY,
                                        kWhiteY,
                                        (kRedU + kGreenU + kBlueU + kWhiteU) / 4,
                                        (kRedV + kGreenV + kBlueV + kWhiteV) / 4};
    EXPECT_EQ(out.bytes, expected);
}

TEST(ClientPicture, OtherFormatsAreRefused) {
    const std::vector<BYTE> pixels = Pixels(2);
    ClientPicture out;
    EXPECT_FALSE(ToClientPicture(PictureOf(pixels, 2), MEDIASUBTYPE_UYVY.Data1, &out));
    EXPECT_FALSE(ToClientPicture({pixels.data(), 0, 2, 0, 0}, BI_RGB, &out));
    EXPECT_TRUE(out.bytes.empty());
}

}  // namespace
}  // namespace haldor::mediagraph
