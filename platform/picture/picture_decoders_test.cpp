#include "platform/picture/picture_decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture_test_files.h"
#include "platform/picture/picture_testing.h"

namespace {

using haldor::picture::DecodeBmp;
using haldor::picture::DecodedPicture;
using haldor::picture::DecodeGif;
using haldor::picture::DecodeJpeg;
using haldor::picture::DecodePicture;
using haldor::picture::DecodePng;
using haldor::picture::kDecodedPixelBudget;
using haldor::picture::kMaxJpegScans;
using haldor::picture::MakeBmpFileHeaders;
using haldor::picture::PictureAlpha;
using haldor::picture::PictureFormat;
using haldor::picture::ReadGifSize;
using haldor::picture::ReadPngSize;
using haldor::picture::ReservedPixels;
using haldor::picture::SniffPictureFormat;
using picture_test_files::ClaimJpegSize;
using picture_test_files::ClaimPngSize;
using picture_test_files::EncodeBmp;
using picture_test_files::EncodeGif;
using picture_test_files::EncodeJpeg;
using picture_test_files::EncodePng;
using picture_test_files::EncodeProgressiveJpeg;
using picture_test_files::kMostProgressiveJpegScans;
using picture_test_files::SolidPixels;

// A 3 x 2 picture whose pixels all differ: B = 40x + 10, G = 100y + 20, R = 200, A = 255.
std::vector<BYTE> OpaqueGradient() {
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

// A 1 x 1 GIF whose header claims a screen of `screen` and an image of `image` (width, height);
// its data holds one pixel.
std::vector<BYTE> TinyGifClaiming(std::pair<std::uint16_t, std::uint16_t> screen,
                                  std::pair<std::uint16_t, std::uint16_t> image) {
    std::vector<BYTE> file = GifClaimingScreen(screen.first, screen.second);
    // Signature (6), screen (7), two-colour table (6), then the image descriptor: its separator,
    // left, top, width and height.
    std::memcpy(file.data() + 24, &image.first, 2);
    std::memcpy(file.data() + 26, &image.second, 2);
    return file;
}

// A GIF of a `image` sized image, all of colour 1, on a screen of `screen`.
std::vector<BYTE> GifOnScreen(std::pair<std::uint16_t, std::uint16_t> screen,
                              std::pair<std::uint16_t, std::uint16_t> image) {
    std::vector<BYTE> file =
        EncodeGif(image.first, image.second, std::vector<BYTE>(image.first * image.second, 1),
                  {{0, 0, 0, 0}, {9, 9, 9, 0}}, -1);
    std::memcpy(file.data() + 6, &screen.first, 2);
    std::memcpy(file.data() + 8, &screen.second, 2);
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
        std::vector<BYTE> pixels = OpaqueGradient();
        pixels[3] = 7;  // the fourth byte of a 32-bit .bmp pixel is not alpha
        DecodedPicture picture;
        ASSERT_EQ(DecodePicture(EncodeBmp(3, 2, pixels, bits).data(),
                                EncodeBmp(3, 2, pixels, bits).size(), &picture),
                  S_OK)
            << bits;
        EXPECT_EQ(picture.width, 3);
        EXPECT_EQ(picture.height, 2);
        EXPECT_EQ(picture.pixels, OpaqueGradient()) << bits;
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
    std::vector<BYTE> pixels = OpaqueGradient();
    pixels[3] = 0;
    pixels[7] = 128;
    DecodedPicture picture;
    std::vector<BYTE> file = EncodePng(3, 2, pixels, true);
    ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), S_OK);
    EXPECT_EQ(picture.pixels, pixels);
    EXPECT_EQ(picture.alpha, PictureAlpha::kPerPixel);

    file = EncodePng(3, 2, pixels, false);
    ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), S_OK);
    EXPECT_EQ(picture.pixels, OpaqueGradient());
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

// A tiny file cannot make the decoder allocate a screen its data does not pay for: nothing is
// reserved from the pixel budget, so no screen-sized buffer was made.
TEST(PictureDecodersTest, TinyGifClaimingAHugeScreenAllocatesNoScreen) {
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        HRESULT result;
    };
    const Case cases[] = {
        {"8000 x 8000 screen around one pixel", TinyGifClaiming({8000, 8000}, {1, 1}),
         E_OUTOFMEMORY},
        {"8000 x 8000 image with one pixel of data", TinyGifClaiming({8000, 8000}, {8000, 8000}),
         E_FAIL},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.file.size(), 40u) << c.name;
        const picture_testing::ScopedPixelBudget budget(kDecodedPixelBudget);
        const std::uint64_t before = ReservedPixels();
        DecodedPicture picture;
        EXPECT_EQ(DecodePicture(c.file.data(), c.file.size(), &picture), c.result) << c.name;
        EXPECT_TRUE(picture.pixels.empty()) << c.name;
        EXPECT_EQ(budget.PeakReservedPixels(), before) << c.name;
    }
}

TEST(PictureDecodersTest, GifScreenMayExceedItsImageWithinLimits) {
    struct Case {
        std::pair<std::uint16_t, std::uint16_t> screen;
        std::pair<std::uint16_t, std::uint16_t> image;
        HRESULT result;
    };
    const Case cases[] = {
        {{1024, 1024}, {1, 1}, S_OK},           // small screens: any image
        {{1024, 1025}, {1, 1}, E_OUTOFMEMORY},  // one row more, for a single pixel
        {{2048, 2048}, {512, 512}, S_OK},       // 16 times the image's area
        {{2048, 2048}, {512, 511}, E_OUTOFMEMORY},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> file = GifOnScreen(c.screen, c.image);
        DecodedPicture picture;
        ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), c.result)
            << c.screen.first << "x" << c.screen.second << " " << c.image.first << "x"
            << c.image.second;
        if (c.result == S_OK) {
            EXPECT_EQ(picture.width, c.screen.first);
            EXPECT_EQ(picture.height, c.screen.second);
            // The image in the top-left corner; the screen beyond it is holes.
            EXPECT_EQ(std::vector<BYTE>(picture.pixels.begin(), picture.pixels.begin() + 4),
                      (std::vector<BYTE>{9, 9, 9, 255}));
            EXPECT_EQ(picture.pixels.back(), 0);
            EXPECT_EQ(picture.alpha, PictureAlpha::kBinary);
        }
    }
}

TEST(PictureDecodersTest, InterlacedGifRowsLandInTheirPlaces) {
    // Row y is of colour y. An interlaced file stores rows in four passes: 0, 8 / 4 / 2, 6 /
    // 1, 3, 5, 7, 9.
    constexpr int kHeight = 10;
    std::vector<RGBQUAD> palette(16);
    for (int i = 0; i < 16; ++i) {
        palette[static_cast<std::size_t>(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
    }
    std::vector<BYTE> stored;
    for (BYTE y : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) {
        stored.insert(stored.end(), {y, y});
    }
    std::vector<BYTE> file = EncodeGif(2, kHeight, stored, palette, -1);
    // Signature (6), screen (7), colour table (48), then the image descriptor, whose last byte
    // holds the interlace flag.
    file[6 + 7 + 48 + 9] |= 0x40;
    DecodedPicture picture;
    ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), S_OK);
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y) * 8], y) << "row " << y;
    }
}

// Each scan of a progressive file may cost a pass over the whole image: files with more scans
// than the limit stop at the limit and are refused, returning their pixels' share.
TEST(PictureDecodersTest, ProgressiveJpegStopsAtTheScanLimit) {
    const std::vector<BYTE> pixels = SolidPixels(16, 16, 30, 140, 220, 255);
    struct Case {
        int scans;
        HRESULT result;
    };
    const Case cases[] = {
        {10, S_OK},
        {kMaxJpegScans, S_OK},
        {kMaxJpegScans + 1, E_FAIL},
        {kMostProgressiveJpegScans, E_FAIL},
    };
    const std::uint64_t before = ReservedPixels();
    for (const Case& c : cases) {
        const std::vector<BYTE> file = EncodeProgressiveJpeg(16, 16, pixels, c.scans);
        DecodedPicture picture;
        ASSERT_EQ(DecodePicture(file.data(), file.size(), &picture), c.result) << c.scans;
        if (c.result == S_OK) {
            EXPECT_NEAR(picture.pixels[0], 30, 3) << c.scans;
            EXPECT_NEAR(picture.pixels[1], 140, 3) << c.scans;
            EXPECT_NEAR(picture.pixels[2], 220, 3) << c.scans;
        } else {
            EXPECT_TRUE(picture.pixels.empty()) << c.scans;
            EXPECT_EQ(ReservedPixels(), before) << c.scans;
        }
    }
}

// Where the contents of a PNG's first image data chunk begin.
std::size_t ImageDataStart(const std::vector<BYTE>& png) {
    const char kType[] = "IDAT";
    const auto type = std::search(png.begin(), png.end(), kType, kType + 4);
    EXPECT_NE(type, png.end());
    return static_cast<std::size_t>(type - png.begin()) + 4;
}

// The header readers give the size without touching pixel data: a file whose data is garbage
// or cut off still gives its size, checked against the same limits as decoding.
TEST(PictureDecodersTest, SizeFromTheHeaderAlone) {
    std::vector<BYTE> png = EncodePng(7, 5, SolidPixels(7, 5, 1, 2, 3, 255), false);
    const std::size_t dataStart = ImageDataStart(png);
    std::vector<BYTE> garbledPng = png;
    std::fill(garbledPng.begin() + static_cast<std::ptrdiff_t>(dataStart), garbledPng.end(),
              BYTE{0xA5});
    std::vector<BYTE> cutGif = GifOnScreen({300, 200}, {300, 200});
    cutGif.resize(40);
    using Reader = HRESULT (*)(const BYTE*, std::size_t, int*, int*);
    struct Case {
        const char* name;
        Reader read;
        std::vector<BYTE> file;
        HRESULT result;
        int width;
        int height;
    };
    const Case cases[] = {
        {"PNG", ReadPngSize, png, S_OK, 7, 5},
        {"PNG with garbage data", ReadPngSize, garbledPng, S_OK, 7, 5},
        {"PNG cut after its header",
         ReadPngSize,
         {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(dataStart)},
         S_OK,
         7,
         5},
        {"PNG cut inside its header", ReadPngSize, {png.begin(), png.begin() + 20}, E_FAIL, 0, 0},
        {"PNG wider than the limit", ReadPngSize, PngClaiming(16385, 1), E_OUTOFMEMORY, 0, 0},
        {"PNG beyond the memory limit", ReadPngSize, PngClaiming(16384, 16384), E_OUTOFMEMORY, 0,
         0},
        {"GIF cut in its data", ReadGifSize, cutGif, S_OK, 300, 200},
        {"GIF screen beyond the limit", ReadGifSize, GifClaimingScreen(16385, 1), E_OUTOFMEMORY, 0,
         0},
        {"GIF cut inside its screen",
         ReadGifSize,
         {cutGif.begin(), cutGif.begin() + 9},
         E_FAIL,
         0,
         0},
        {"a PNG is no GIF", ReadGifSize, png, E_FAIL, 0, 0},
    };
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(c.read(c.file.data(), c.file.size(), &width, &height), c.result) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    DecodedPicture picture;
    EXPECT_EQ(DecodePicture(garbledPng.data(), garbledPng.size(), &picture), E_FAIL);
    EXPECT_EQ(DecodePicture(cutGif.data(), cutGif.size(), &picture), E_FAIL);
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
