#include "platform/picture/atl_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi_test_canvas.h"
#include "platform/picture/picture_test_files.h"

namespace {

using picture_test_files::EncodeBmp;
using picture_test_files::EncodePng;
using picture_test_files::SolidPixels;

class AtlImageTest : public ::testing::Test {
protected:
    AtlImageTest() {
        Gdiplus::GdiplusStartupInput input;
        EXPECT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    ~AtlImageTest() override { Gdiplus::GdiplusShutdown(token_); }

    static void Create(CImage& image, const std::vector<BYTE>& file) {
        Gdiplus::Bitmap bitmap(file.data(), file.size());
        ASSERT_EQ(image.CreateFromGdiplusBitmap(bitmap), S_OK);
    }

private:
    ULONG_PTR token_ = 0;
};

TEST_F(AtlImageTest, AlphaPictureKeepsItsChannelAndBlendsOntoTheTarget) {
    // Pixel 0 half transparent, pixel 1 fully transparent.
    const std::vector<BYTE> pixels = {10, 20, 30, 128, 40, 50, 60, 0};
    CImage image;
    Create(image, EncodePng(2, 1, pixels, true));
    EXPECT_EQ(image.GetBPP(), 32);
    EXPECT_TRUE(image.HasAlphaChannel());
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetPixelAddress(0, 0)[3], 128);
    EXPECT_EQ(image.GetPixelAddress(1, 0)[2], 60);

    // Onto black the colours come through unchanged: they are not premultiplied.
    TestCanvas black(2, 1);
    ASSERT_TRUE(image.Draw(black.Dc(), 0, 0));
    EXPECT_EQ(black.Pixel(0, 0) & 0xFFFFFF, 0x1E140Au);
    EXPECT_EQ(black.Pixel(1, 0) & 0xFFFFFF, 0x3C3228u);
}

TEST_F(AtlImageTest, OpaquePictureIsCopiedAt24Bits) {
    CImage image;
    Create(image, EncodeBmp(2, 2, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}, 24));
    EXPECT_EQ(image.GetBPP(), 24);
    EXPECT_FALSE(image.HasAlphaChannel());
    EXPECT_EQ(image.GetPixelAddress(1, 1)[0], 10);  // the top row comes first
    TestCanvas canvas(3, 3);
    canvas.FillPixels(0xFFFFFFFF);
    ASSERT_TRUE(image.Draw(canvas.Dc(), 1, 1));
    EXPECT_EQ(canvas.Pixel(1, 1) & 0xFFFFFF, 0x030201u);
    EXPECT_EQ(canvas.Pixel(2, 2) & 0xFFFFFF, 0x0C0B0Au);
    EXPECT_EQ(canvas.Pixel(0, 0), 0xFFFFFFFFu);
}

TEST_F(AtlImageTest, FailedBitmapAndEmptyImage) {
    const BYTE junk[] = {1, 2, 3};
    Gdiplus::Bitmap bad(junk, sizeof(junk));
    CImage image;
    Create(image, EncodeBmp(1, 1, SolidPixels(1, 1, 0, 0, 0, 255), 24));
    // A failed conversion leaves the image empty, not holding the old picture.
    EXPECT_EQ(image.CreateFromGdiplusBitmap(bad), E_FAIL);
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetBPP(), 0);
    TestCanvas canvas(1, 1);
    EXPECT_FALSE(image.Draw(canvas.Dc(), 0, 0));

    Create(image, EncodeBmp(1, 1, SolidPixels(1, 1, 0, 0, 0, 255), 24));
    EXPECT_FALSE(image.Draw(nullptr, 0, 0));
    HDC noPixels = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(image.Draw(noPixels, 0, 0));
    DeleteDC(noPixels);
}

}  // namespace
