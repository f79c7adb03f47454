#include "platform/picture/gdiplus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/picture/picture_test_files.h"
#include "platform/picture/picture_testing.h"

namespace {

using picture_test_files::EncodeBmp;
using picture_test_files::EncodeGif;
using picture_test_files::EncodeJpeg;
using picture_test_files::EncodePng;
using picture_test_files::SolidPixels;

// Holds GDI+ running for one test.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        EXPECT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};

TEST(GdiplusTest, BitmapsNeedGdiplusRunning) {
    const std::vector<BYTE> png = EncodePng(1, 1, SolidPixels(1, 1, 1, 2, 3, 4), true);
    EXPECT_EQ(Gdiplus::Bitmap(png.data(), png.size()).GetLastStatus(),
              Gdiplus::GdiplusNotInitialized);
    {
        GdiplusSession session;
        EXPECT_EQ(Gdiplus::Bitmap(png.data(), png.size()).GetLastStatus(), Gdiplus::Ok);
    }
    EXPECT_EQ(Gdiplus::Bitmap(png.data(), png.size()).GetLastStatus(),
              Gdiplus::GdiplusNotInitialized);
}

TEST(GdiplusTest, StartupTokensAndFailures) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR first = 0;
    ULONG_PTR second = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&first, &input, nullptr), Gdiplus::Ok);
    ASSERT_EQ(Gdiplus::GdiplusStartup(&second, &input, nullptr), Gdiplus::Ok);
    EXPECT_NE(first, second);
    const std::vector<BYTE> bmp = EncodeBmp(1, 1, SolidPixels(1, 1, 1, 2, 3, 255), 24);
    // GDI+ runs until the last token is handed back.
    Gdiplus::GdiplusShutdown(first);
    EXPECT_EQ(Gdiplus::Bitmap(bmp.data(), bmp.size()).GetLastStatus(), Gdiplus::Ok);
    Gdiplus::GdiplusShutdown(second);
    EXPECT_EQ(Gdiplus::Bitmap(bmp.data(), bmp.size()).GetLastStatus(),
              Gdiplus::GdiplusNotInitialized);

    EXPECT_EQ(Gdiplus::GdiplusStartup(nullptr, &input, nullptr), Gdiplus::InvalidParameter);
    EXPECT_EQ(Gdiplus::GdiplusStartup(&first, nullptr, nullptr), Gdiplus::InvalidParameter);
    input.GdiplusVersion = 2;
    EXPECT_EQ(Gdiplus::GdiplusStartup(&first, &input, nullptr), Gdiplus::InvalidParameter);
    input.GdiplusVersion = 1;
    {
        picture_testing::ScopedGdiplusStartupFailure failure;
        EXPECT_EQ(Gdiplus::GdiplusStartup(&first, &input, nullptr), Gdiplus::GenericError);
    }
    ASSERT_EQ(Gdiplus::GdiplusStartup(&first, &input, nullptr), Gdiplus::Ok);
    Gdiplus::GdiplusShutdown(first);
}

TEST(GdiplusTest, PixelFormatFollowsTransparency) {
    GdiplusSession session;
    const std::vector<BYTE> pixels = SolidPixels(2, 1, 1, 2, 3, 200);
    const struct {
        const char* name;
        std::vector<BYTE> file;
        Gdiplus::PixelFormat format;
    } cases[] = {
        {"RGBA PNG", EncodePng(2, 1, pixels, true), Gdiplus::PixelFormat32bppARGB},
        {"RGB PNG", EncodePng(2, 1, pixels, false), Gdiplus::PixelFormat24bppRGB},
        {"JPEG", EncodeJpeg(2, 1, pixels), Gdiplus::PixelFormat24bppRGB},
        {"BMP", EncodeBmp(2, 1, pixels, 32), Gdiplus::PixelFormat24bppRGB},
        {"GIF with a hole", EncodeGif(2, 1, {0, 1}, {{1, 1, 1, 0}, {}}, 1),
         Gdiplus::PixelFormat32bppARGB},
    };
    for (const auto& c : cases) {
        Gdiplus::Bitmap bitmap(c.file.data(), c.file.size());
        ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), 2u) << c.name;
        EXPECT_EQ(bitmap.GetHeight(), 1u) << c.name;
        EXPECT_EQ(bitmap.GetPixelFormat(), c.format) << c.name;
    }
}

TEST(GdiplusTest, BadBytesAndHugePictures) {
    GdiplusSession session;
    const BYTE junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    EXPECT_EQ(Gdiplus::Bitmap(junk, sizeof(junk)).GetLastStatus(), Gdiplus::InvalidParameter);
    EXPECT_EQ(Gdiplus::Bitmap(nullptr, 0).GetLastStatus(), Gdiplus::InvalidParameter);
    std::vector<BYTE> gif = EncodeGif(1, 1, {0}, {{0, 0, 0, 0}, {}}, -1);
    // A logical screen of 16384 x 16384 pixels, little-endian.
    gif[6] = 0x00;
    gif[7] = 0x40;
    gif[8] = 0x00;
    gif[9] = 0x40;
    EXPECT_EQ(Gdiplus::Bitmap(gif.data(), gif.size()).GetLastStatus(), Gdiplus::OutOfMemory);
}

}  // namespace
