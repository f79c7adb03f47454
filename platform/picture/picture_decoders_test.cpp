#include "platform/picture/picture_decoders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture_test_files.h"

namespace {

using namespace haldor::picture;
using namespace picture_test_files;

// A 3 x 2 picture whose pixels all differ: B = 40x + 10, G = 100y + 20, R = 200, A = 255.
std::vector<BYTE> Gradient() {
    std::vector<BYTE> pixels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            pixels.insert(pixels.end(), {BYTE(40 * x + 10), BYTE(100 * y + 20), 200, 255});
        }
    }
    return pixels;
}

std::vector<BYTE> PngClaiming(std::uint32_t width, std::uint32_t height) {
    return ClaimPngSize(EncodePng(1, 1, SolidPixels(1, 1, 1, 2, 3, 255), false), width, height);
}

std::vector<BYTE> JpegClaiming(std::uint16_t width, std::uint16_t height) {
    return ClaimJpegSize(EncodeJpeg(8, 8, SolidPixels(8, 8, 1, 2, 3, 255)), width, height);
}

std::vector<BYTE> GifClaimingScreen(std::uint16_t width, std::uint16_t height) {
    std::vector<BYTE> file = EncodeGif(1, 1, {0}, {{0, 0, 0, 0}, {9, 9, 9, 0}}, -1);
    std::memcpy(file.data() + 6, &width, 2);
    std::memcpy(file.data() + 8, &height, 2);
    return file;
}

std::vector<BYTE> GifWithHole() {
    return EncodeGif(3, 1, {0, 1, 2, 0}, {{10, 20, 30, 0}, {0, 0, 0, 0}, {1, 2, 3, 0}, {}}, 1);
}

TEST(PictureDecodersTest, SniffsTheFormatFromTheFirstBytes) {
    struct Case {
        std::string bytes;
        PictureFormat format;
    };
    const Case cases[] = {
        {"\x89PNG\r\n\x1A\n", PictureFormat::kPng},
        {"\x89PNG\r\n\x1A", PictureFormat::kUnknown},
        {"\xFF\xD8\xFF\xE0", PictureFormat::kJpeg},
        {"GIF87a", PictureFormat::kGif},
        {"GIF89a", PictureFormat::kGif},
        {"GIF90a", PictureFormat::kUnknown},
        {"BM", PictureFormat::kBmp},
        {"B", PictureFormat::kUnknown},
        {"", PictureFormat::kUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SniffPictureFormat(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()),
                  c.format)
            << c.bytes;
    }
    EXPECT_EQ(SniffPictureFormat(nullptr, 8), PictureFormat::kUnknown);
}

TEST(PictureDecodersTest, BmpOf24And32BitsGivesThePixelsOpaque) {
    for (int bits : {24, 32}) {
        std::vector<BYTE> pixels = Gradient();
        pixels[3] = 7;  // the fourth byte of a 32-bit .bmp pixel is not alpha
        DecodedPicture picture;
        ASSERT_EQ(DecodePicture(EncodeBmp(3, 2, pixels, bits).data(),
                                EncodeBmp(3, 2, pixels, bits).size(), &picture),
                  S_OK)
            << bits;
        EXPECT_EQ(picture.width, 3);
        EXPECT_EQ(picture.height, 2);
        EXPECT_EQ(picture.pixels, Gradient()) << bits;
        EXPECT_EQ(picture.alpha, PictureAlpha::kOpaque);
    }
}

// A 3 x 2 palette picture of `bits` per pixel, stored top-down, using indices 0, 1, 2 / 1, 2, 0.
std::vector<BYTE> PaletteBmp(WORD bits, DWORD colorsUsed) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = 3;
    h.biHeight = -2;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = colorsUsed;
    const std::vector<RGBQUAD> palette = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    const auto headers = MakeBmpFileHeaders(h, 8);
    std::vector<BYTE> file(headers.begin(), headers.end());
    const auto* table = reinterpret_cast<const BYTE*>(palette.data());
    file.insert(file.end(), table, table + 4 * std::min<std::size_t>(3, colorsUsed));
    const std::uint32_t offset = static_cast<std::uint32_t>(file.size());
    std::memcpy(file.data() + 10, &offset, 4);
    const int rows[2][3] = {{0, 1, 2}, {1, 2, 0}};
    for (const auto& row : rows) {
        std::uint32_t packed = 0;  // most significant bit first
        for (int x = 0; x < 3; ++x) {
            packed |= static_cast<std::uint32_t>(row[x]) << (32 - bits * (x + 1));
        }
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<BYTE>(packed >> (24 - 8 * i)));
        }
    }
    return file;
}

TEST(PictureDecodersTest, PaletteBmpOfEachDepth) {
    for (WORD bits : {WORD{1}, WORD{4}, WORD{8}}) {
        // A 1-bit palette holds two colours, so its index 2 cannot occur: draw with 0 and 1.
        const std::vector<BYTE> file = PaletteBmp(bits, bits == 1 ? 2 : 3);
        DecodedPicture picture;
        ASSERT_EQ(DecodeBmp(file.data(), file.size(), &picture), S_OK) << bits;
        const BYTE* p = picture.pixels.data();
        EXPECT_EQ(std::vector<BYTE>(p, p + 4), (std::vector<BYTE>{10, 20, 30, 255})) << bits;
        EXPECT_EQ(std::vector<BYTE>(p + 4, p + 8), (std::vector<BYTE>{40, 50, 60, 255})) << bits;
        EXPECT_EQ(std::vector<BYTE>(p + 12, p + 16), (std::vector<BYTE>{40, 50, 60, 255})) << bits;
    }
}

TEST(PictureDecodersTest, PaletteBmpEdges) {
    // Indices past a short colour table are black.
    std::vector<BYTE> shortTable = PaletteBmp(8, 2);
    DecodedPicture picture;
    ASSERT_EQ(DecodeBmp(shortTable.data(), shortTable.size(), &picture), S_OK);
    EXPECT_EQ(std::vector<BYTE>(picture.pixels.begin() + 8, picture.pixels.begin() + 12),
              (std::vector<BYTE>{0, 0, 0, 255}));

    // More colours than the depth holds, or a table past the end of the file, are refused.
    const std::vector<BYTE> tooMany = PaletteBmp(1, 3);
    EXPECT_EQ(DecodeBmp(tooMany.data(), tooMany.size(), &picture), E_FAIL);
    std::vector<BYTE> tableOutside = PaletteBmp(8, 3);
    const std::uint32_t hugeInfoSize = 0xFFFFFF00u;
    std::memcpy(tableOutside.data() + 14, &hugeInfoSize, 4);
    EXPECT_EQ(DecodeBmp(tableOutside.data(), tableOutside.size(), &picture), E_FAIL);
    EXPECT_TRUE(picture.pixels.empty());
}

TEST(PictureDecodersTest, PngKeepsStraightAlphaOrIsOpaque) {
    std::vector<BYTE> pixels = Gradient();
    pixels[3] = 0;
    pixels[7] = 128;
    DecodedPicture picture;
    std::vector<BYTE> file = EncodePng(3, 2, pixels, true);
    ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), S_OK);
    EXPECT_EQ(picture.pixels, pixels);
    EXPECT_EQ(picture.alpha, PictureAlpha::kPerPixel);

    file = EncodePng(3, 2, pixels, false);
    ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), S_OK);
    EXPECT_EQ(picture.pixels, Gradient());
    EXPECT_EQ(picture.alpha, PictureAlpha::kOpaque);
}

TEST(PictureDecodersTest, JpegIsOpaqueWithNearColours) {
    const std::vector<BYTE> file = EncodeJpeg(16, 8, SolidPixels(16, 8, 30, 140, 220, 255));
    DecodedPicture picture;
    ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), S_OK);
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 8);
    EXPECT_EQ(picture.alpha, PictureAlpha::kOpaque);
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        EXPECT_NEAR(picture.pixels[i], 30, 3);
        EXPECT_NEAR(picture.pixels[i + 1], 140, 3);
        EXPECT_NEAR(picture.pixels[i + 2], 220, 3);
        EXPECT_EQ(picture.pixels[i + 3], 255);
    }
}

TEST(PictureDecodersTest, GifTransparentColourBecomesHoles) {
    const std::vector<BYTE> file = GifWithHole();
    DecodedPicture picture;
    ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), S_OK);
    EXPECT_EQ(picture.alpha, PictureAlpha::kBinary);
    EXPECT_EQ(picture.pixels, (std::vector<BYTE>{10, 20, 30, 255, 0, 0, 0, 0, 1, 2, 3, 255}));

    const std::vector<BYTE> solid = EncodeGif(2, 1, {1, 0}, {{1, 1, 1, 0}, {0, 0, 0, 0}}, -1);
    ASSERT_EQ(DecodePicture(solid.data(), solid.size(), &picture), S_OK);
    EXPECT_EQ(picture.alpha, PictureAlpha::kOpaque);
    EXPECT_EQ(picture.pixels, (std::vector<BYTE>{0, 0, 0, 255, 1, 1, 1, 255}));
}

// Sizes are checked from the header, before pixels are allocated or data is read: the limit
// answers E_OUTOFMEMORY although the rest of each file does not match the claimed size.
TEST(PictureDecodersTest, HeadersClaimingTooLargeAPictureAreRefusedFirst) {
    struct Case {
        const char* name;
        std::vector<BYTE> file;
    };
    const Case cases[] = {
        {"PNG wider than 16384", PngClaiming(16385, 1)},
        {"PNG taller than 16384", PngClaiming(1, 16385)},
        {"PNG beyond the memory limit", PngClaiming(16384, 16384)},
        {"JPEG wider than 16384", JpegClaiming(16385, 8)},
        {"JPEG beyond the memory limit", JpegClaiming(16384, 16384)},
        {"GIF screen wider than 16384", GifClaimingScreen(16385, 1)},
        {"GIF screen beyond the memory limit", GifClaimingScreen(16384, 16384)},
    };
    for (const Case& c : cases) {
        DecodedPicture picture;
        EXPECT_EQ(DecodePicture(c.file.data(), c.file.size(), &picture), E_OUTOFMEMORY) << c.name;
        EXPECT_TRUE(picture.pixels.empty()) << c.name;
    }
    // .bmp sizes are part of the header's validity.
    std::vector<BYTE> bmp = EncodeBmp(1, 1, SolidPixels(1, 1, 0, 0, 0, 255), 24);
    const std::uint32_t wide = 16385;
    std::memcpy(bmp.data() + 18, &wide, 4);
    DecodedPicture picture;
    EXPECT_EQ(DecodePicture(bmp.data(), bmp.size(), &picture), E_FAIL);
}

TEST(PictureDecodersTest, CutOffFilesOfEveryFormatAreRefused) {
    const std::vector<BYTE> pixels = SolidPixels(16, 16, 30, 140, 220, 255);
    std::vector<BYTE> indices(16 * 16);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<BYTE>(i * 7 % 4);
    }
    const struct {
        const char* name;
        std::vector<BYTE> file;
    } files[] = {
        {"BMP", EncodeBmp(16, 16, pixels, 24)},
        {"PNG", EncodePng(16, 16, pixels, true)},
        {"JPEG", EncodeJpeg(16, 16, pixels)},
        {"GIF", EncodeGif(16, 16, indices, {{0, 0, 0, 0}, {9, 9, 9, 0}, {5, 5, 5, 0}, {}}, -1)},
    };
    for (const auto& f : files) {
        DecodedPicture picture;
        ASSERT_EQ(DecodePicture(f.file.data(), f.file.size(), &picture), S_OK) << f.name;
        // Cut inside the header, in the middle, and 13 bytes before the end: inside the last
        // pixel data even of a PNG, whose 12-byte end chunk carries none.
        for (std::size_t cut : {std::size_t{10}, f.file.size() / 2, f.file.size() - 13}) {
            EXPECT_EQ(DecodePicture(f.file.data(), cut, &picture), E_FAIL) << f.name << " " << cut;
            EXPECT_TRUE(picture.pixels.empty()) << f.name << " " << cut;
        }
    }
}

TEST(PictureDecodersTest, NullAndUnknownBytes) {
    const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    DecodedPicture picture;
    EXPECT_EQ(DecodePicture(junk, sizeof(junk), &picture), E_FAIL);
    EXPECT_EQ(DecodePicture(nullptr, 0, &picture), E_FAIL);
    EXPECT_EQ(DecodePng(nullptr, 0, &picture), E_FAIL);
    EXPECT_EQ(DecodeJpeg(nullptr, 0, &picture), E_FAIL);
    EXPECT_EQ(DecodeGif(nullptr, 0, &picture), E_FAIL);
    EXPECT_EQ(DecodeBmp(nullptr, 0, &picture), E_FAIL);
}

}  // namespace
