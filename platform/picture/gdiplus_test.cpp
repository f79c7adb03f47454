#include "platform/picture/gdiplus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/picture/picture_decoders.h"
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

// The encoders as a caller finds them: by MIME type.
CLSID EncoderFor(const std::u16string& mimeType) {
    UINT count = 0;
    UINT size = 0;
    EXPECT_EQ(Gdiplus::GetImageEncodersSize(&count, &size), Gdiplus::Ok);
    std::vector<Gdiplus::ImageCodecInfo> encoders(count);
    EXPECT_EQ(Gdiplus::GetImageEncoders(count, size, encoders.data()), Gdiplus::Ok);
    for (const Gdiplus::ImageCodecInfo& encoder : encoders) {
        if (mimeType == encoder.MimeType) {
            return encoder.Clsid;
        }
    }
    ADD_FAILURE() << "no encoder";
    return CLSID{};
}

Gdiplus::EncoderParameters QualityParameters(ULONG* quality) {
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0] = {Gdiplus::EncoderQuality, 1, Gdiplus::EncoderParameterValueTypeLong,
                               quality};
    return parameters;
}

TEST(GdiplusTest, ABitmapSavedByEachEncoderDecodesToItsPixels) {
    GdiplusSession session;
    // 16 x 8 in two colours, so the lossy encoder keeps each half's colour.
    std::vector<BYTE> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            pixels.insert(pixels.end(), {BYTE(x < 8 ? 200 : 10), 60, BYTE(x < 8 ? 10 : 200), 255});
        }
    }
    const std::vector<BYTE> bmp = EncodeBmp(16, 8, pixels, 32);
    Gdiplus::Bitmap bitmap(bmp.data(), bmp.size());
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    ULONG quality = 90;
    const Gdiplus::EncoderParameters parameters = QualityParameters(&quality);
    const struct {
        std::u16string mimeType;
        const Gdiplus::EncoderParameters* parameters;
        int tolerance;
    } cases[] = {{u"image/bmp", nullptr, 0},
                 {u"image/png", nullptr, 0},
                 {u"image/jpeg", &parameters, 12},
                 {u"image/jpeg", nullptr, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mimeType.begin(), c.mimeType.end()));
        std::vector<BYTE> file;
        const CLSID encoder = EncoderFor(c.mimeType);
        ASSERT_EQ(bitmap.Save(&file, &encoder, c.parameters), Gdiplus::Ok);
        haldor::picture::DecodedPicture decoded;
        ASSERT_EQ(haldor::picture::DecodePicture(file.data(), file.size(), &decoded), S_OK);
        ASSERT_EQ(decoded.width, 16);
        ASSERT_EQ(decoded.height, 8);
        for (const int x : {2, 13}) {
            const BYTE* got = decoded.pixels.data() + (4 * 16 + x) * 4;
            const BYTE* want = pixels.data() + (4 * 16 + x) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_LE(std::abs(got[channel] - want[channel]), c.tolerance)
                    << "x " << x << " channel " << channel;
            }
        }
    }
}

TEST(GdiplusTest, SavingRefusesUnknownEncodersBadParametersAndBitmapsThatDidNotLoad) {
    GdiplusSession session;
    const std::vector<BYTE> bmp = EncodeBmp(2, 1, SolidPixels(2, 1, 1, 2, 3, 255), 32);
    Gdiplus::Bitmap bitmap(bmp.data(), bmp.size());
    const CLSID jpeg = EncoderFor(u"image/jpeg");
    std::vector<BYTE> file{1, 2};
    const CLSID unknown{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(bitmap.Save(&file, &unknown, nullptr), Gdiplus::InvalidParameter);
    EXPECT_TRUE(file.empty());
    ULONG tooGood = 101;
    Gdiplus::EncoderParameters parameters = QualityParameters(&tooGood);
    EXPECT_EQ(bitmap.Save(&file, &jpeg, &parameters), Gdiplus::InvalidParameter);
    ULONG fine = 50;
    parameters = QualityParameters(&fine);
    parameters.Parameter[0].Type = 7;  // not a long
    EXPECT_EQ(bitmap.Save(&file, &jpeg, &parameters), Gdiplus::InvalidParameter);
    EXPECT_EQ(bitmap.Save(nullptr, &jpeg, nullptr), Gdiplus::InvalidParameter);
    const BYTE junk[] = {'n', 'o'};
    Gdiplus::Bitmap broken(junk, sizeof(junk));
    EXPECT_EQ(broken.Save(&file, &jpeg, nullptr), Gdiplus::InvalidParameter);
    // Only the three encoders exist; the array must be asked for with their count and size.
    UINT count = 0;
    UINT size = 0;
    ASSERT_EQ(Gdiplus::GetImageEncodersSize(&count, &size), Gdiplus::Ok);
    EXPECT_EQ(count, 3u);
    std::vector<Gdiplus::ImageCodecInfo> encoders(count + 1);
    EXPECT_EQ(Gdiplus::GetImageEncoders(count + 1, size, encoders.data()),
              Gdiplus::InvalidParameter);
}

}  // namespace
