#include "haldorctl/haldorctl_picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi/bitmap_layout.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace haldorctl {
namespace {

constexpr HRESULT kInvalid = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

BITMAPINFOHEADER Header(LONG width, LONG height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

std::vector<BYTE> Block(const BITMAPINFOHEADER& header, const std::vector<BYTE>& pixels) {
    std::vector<BYTE> block(sizeof header);
    std::memcpy(block.data(), &header, sizeof header);
    block.insert(block.end(), pixels.begin(), pixels.end());
    return block;
}

// Row r of a 2 x 2 picture: two pixels whose blue byte is 10 * (r + 1) and 10 * (r + 1) + 1.
std::vector<BYTE> Row(int r) {
    const auto blue = static_cast<BYTE>(10 * (r + 1));
    return {blue, 2, 3, 0, static_cast<BYTE>(blue + 1), 2, 3, 0};
}

TEST(HaldorctlPictureTest, TopDownAndBottomUpBlocksGiveTheSamePng) {
    const std::vector<BYTE> top = Row(0);
    const std::vector<BYTE> bottom = Row(1);
    std::vector<BYTE> topFirst = top;
    topFirst.insert(topFirst.end(), bottom.begin(), bottom.end());
    std::vector<BYTE> bottomFirst = bottom;
    bottomFirst.insert(bottomFirst.end(), top.begin(), top.end());
    const struct {
        const char* name;
        std::vector<BYTE> block;
    } cases[] = {
        {"top-down", Block(Header(2, -2), topFirst)},
        {"bottom-up", Block(Header(2, 2), bottomFirst)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncodedPicture png;
        ASSERT_EQ(EncodePictureBlock(c.block, PictureFormat::kPng, &png), S_OK);
        EXPECT_EQ(png.width, 2);
        EXPECT_EQ(png.height, 2);
        haldor::picture::DecodedPicture decoded;
        ASSERT_EQ(haldor::picture::DecodePng(png.file.data(), png.file.size(), &decoded), S_OK);
        ASSERT_EQ(decoded.pixels.size(), 16u);
        EXPECT_EQ(decoded.pixels[0], 10);   // top left
        EXPECT_EQ(decoded.pixels[4], 11);   // top right
        EXPECT_EQ(decoded.pixels[8], 20);   // bottom left
        EXPECT_EQ(decoded.pixels[3], 255);  // opaque
    }
}

TEST(HaldorctlPictureTest, RefusesBlocksThatAreNotWhole32BitPictures) {
    const auto with = [](auto change) {
        BITMAPINFOHEADER header = Header(2, -1);
        change(header);
        return Block(header, std::vector<BYTE>(8, 1));
    };
    const struct {
        const char* name;
        std::vector<BYTE> block;
    } cases[] = {
        {"shorter than a header", std::vector<BYTE>(39, 0)},
        {"other header size", with([](BITMAPINFOHEADER& h) { h.biSize = 108; })},
        {"24 bits", with([](BITMAPINFOHEADER& h) { h.biBitCount = 24; })},
        {"two planes", with([](BITMAPINFOHEADER& h) { h.biPlanes = 2; })},
        {"bit fields", with([](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; })},
        {"no width", with([](BITMAPINFOHEADER& h) { h.biWidth = 0; })},
        {"negative width", with([](BITMAPINFOHEADER& h) { h.biWidth = -2; })},
        {"no height", with([](BITMAPINFOHEADER& h) { h.biHeight = 0; })},
        {"least height", with([](BITMAPINFOHEADER& h) { h.biHeight = INT_MIN; })},
        {"too wide", with([](BITMAPINFOHEADER& h) { h.biWidth = 16385; })},
        {"one byte short", Block(Header(2, -1), std::vector<BYTE>(7, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EncodedPicture png;
        EXPECT_EQ(EncodePictureBlock(c.block, PictureFormat::kPng, &png), kInvalid);
    }
}

// A peer that claims a huge picture and sends a few bytes gets no allocation and no read past
// what it sent; a whole large picture converts.
TEST(HaldorctlPictureTest, LargeClaimsAreCheckedAgainstTheBytesSent) {
    EncodedPicture png;
    EXPECT_EQ(EncodePictureBlock(Block(Header(16384, -16384), {}), PictureFormat::kPng, &png),
              kInvalid);
    EXPECT_EQ(EncodePictureBlock(Block(Header(8000, 8000), std::vector<BYTE>(4096, 1)),
                                 PictureFormat::kPng, &png),
              kInvalid);
    const std::vector<BYTE> block =
        Block(Header(1920, -1080), std::vector<BYTE>(1920 * 1080 * 4, 7));
    ASSERT_EQ(EncodePictureBlock(block, PictureFormat::kPng, &png), S_OK);
    int width = 0;
    int height = 0;
    ASSERT_EQ(haldor::picture::ReadPngSize(png.file.data(), png.file.size(), &width, &height),
              S_OK);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
}

// A JPEG file name gets a JPEG that decodes to the picture (within its losses); the format
// follows the extension in any letter case, and other names ask for none.
TEST(HaldorctlPictureTest, TheFileNameChoosesTheFormat) {
    const struct {
        const char16_t* name;
        std::optional<PictureFormat> format;
    } names[] = {
        {u"grab.png", PictureFormat::kPng},
        {u"GRAB.PNG", PictureFormat::kPng},
        {u"grab.jpg", PictureFormat::kJpeg},
        {u"grab.Jpeg", PictureFormat::kJpeg},
        {u"grab.bmp", std::nullopt},
        {u"grab", std::nullopt},
        {u"png", std::nullopt},
        {u"grab.png.txt", std::nullopt},
    };
    for (const auto& n : names) {
        EXPECT_EQ(PictureFormatOfFile(n.name), n.format) << Utf16ToUtf8(n.name);
    }
    const std::vector<BYTE> block = Block(Header(16, -16), std::vector<BYTE>(16 * 16 * 4, 200));
    EncodedPicture jpeg;
    ASSERT_EQ(EncodePictureBlock(block, PictureFormat::kJpeg, &jpeg), S_OK);
    haldor::picture::DecodedPicture decoded;
    ASSERT_EQ(haldor::picture::DecodeJpeg(jpeg.file.data(), jpeg.file.size(), &decoded), S_OK);
    ASSERT_EQ(decoded.width, 16);
    ASSERT_EQ(decoded.height, 16);
    EXPECT_NEAR(decoded.pixels[0], 200, 4);
}

}  // namespace
}  // namespace haldorctl
