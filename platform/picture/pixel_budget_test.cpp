#include "platform/picture/pixel_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/picture/atl_image.h"
#include "platform/picture/decoded_picture.h"
#include "platform/picture/ole_picture.h"
#include "platform/picture/picture_decoders.h"
#include "platform/picture/picture_test_files.h"
#include "platform/picture/picture_testing.h"

namespace {

using haldor::picture::CheckPictureSize;
using haldor::picture::DecodedPicture;
using haldor::picture::DecodePicture;
using haldor::picture::kDecodedPixelBudget;
using haldor::picture::kPixelBudgetExhausted;
using haldor::picture::ReservedPixels;
using picture_test_files::EncodeGif;
using picture_test_files::EncodeJpeg;
using picture_test_files::EncodePng;
using picture_test_files::SolidPixels;

constexpr int kSide = 16;
constexpr std::uint64_t kPicturePixels = kSide * kSide;

std::vector<BYTE> Png() {
    return EncodePng(kSide, kSide, SolidPixels(kSide, kSide, 1, 2, 3, 255), false);
}

std::vector<BYTE> Gif() {
    return EncodeGif(kSide, kSide, std::vector<BYTE>(kSide * kSide, 1), {{}, {1, 2, 3, 0}}, -1);
}

// The largest picture allowed is 16384 pixels wide and as tall as 256 MiB of pixels allows.
TEST(PictureSizeTest, SidesAndBytesAreCheckedAtTheirLimits) {
    const struct {
        std::uint64_t width, height;
        HRESULT expected;
    } cases[] = {{1, 1, S_OK},
                 {16384, 4096, S_OK},
                 {4096, 16384, S_OK},
                 {16384, 4097, E_OUTOFMEMORY},
                 {8192, 8193, E_OUTOFMEMORY},
                 {16385, 1, E_OUTOFMEMORY},
                 {1, 16385, E_OUTOFMEMORY},
                 {0, 5, E_FAIL},
                 {5, 0, E_FAIL},
                 {~std::uint64_t{0}, 2, E_OUTOFMEMORY}};
    for (const auto& c : cases) {
        EXPECT_EQ(CheckPictureSize(c.width, c.height), c.expected) << c.width << " x " << c.height;
    }
}

TEST(PixelBudgetTest, PicturesHeldBeyondTheBudgetAreRefusedUntilOneIsFreed) {
    const std::uint64_t before = ReservedPixels();
    const picture_testing::ScopedPixelBudget budget(before + 3 * kPicturePixels);
    const std::vector<BYTE> png = Png();
    std::vector<DecodedPicture> held(3);
    for (DecodedPicture& picture : held) {
        ASSERT_EQ(DecodePicture(png.data(), png.size(), &picture), S_OK);
    }
    EXPECT_EQ(ReservedPixels(), before + 3 * kPicturePixels);

    DecodedPicture refused;
    EXPECT_EQ(DecodePicture(png.data(), png.size(), &refused), kPixelBudgetExhausted);
    EXPECT_TRUE(refused.pixels.empty());
    EXPECT_EQ(ReservedPixels(), before + 3 * kPicturePixels);

    // Moving a picture moves its share; freeing it returns the share.
    DecodedPicture moved = std::move(held[0]);
    EXPECT_EQ(ReservedPixels(), before + 3 * kPicturePixels);
    moved = DecodedPicture();
    EXPECT_EQ(ReservedPixels(), before + 2 * kPicturePixels);
    EXPECT_EQ(DecodePicture(png.data(), png.size(), &refused), S_OK);

    held.clear();
    refused = DecodedPicture();
    EXPECT_EQ(ReservedPixels(), before);
}

TEST(PixelBudgetTest, FailedDecodesReturnTheirShare) {
    const std::uint64_t before = ReservedPixels();
    const picture_testing::ScopedPixelBudget budget(kDecodedPixelBudget);
    // Each is refused after its pixels were reserved: the data is cut off near its end.
    const std::vector<BYTE> pixels = SolidPixels(kSide, kSide, 1, 2, 3, 255);
    for (std::vector<BYTE> file :
         {EncodePng(kSide, kSide, pixels, false), EncodeJpeg(kSide, kSide, pixels)}) {
        file.resize(file.size() - 13);
        DecodedPicture picture;
        EXPECT_EQ(DecodePicture(file.data(), file.size(), &picture), E_FAIL);
        EXPECT_EQ(ReservedPixels(), before);
    }
    EXPECT_GE(budget.PeakReservedPixels(), before + kPicturePixels);
}

// Racing decodes never take more than the budget together: with room for three, exactly three
// of eight threads holding their pictures succeed.
TEST(PixelBudgetTest, ConcurrentDecodesShareTheBudget) {
    const std::uint64_t before = ReservedPixels();
    const picture_testing::ScopedPixelBudget budget(before + 3 * kPicturePixels);
    const std::vector<BYTE> png = Png();
    std::vector<DecodedPicture> pictures(8);
    std::vector<HRESULT> results(pictures.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        threads.emplace_back(
            [&, i] { results[i] = DecodePicture(png.data(), png.size(), &pictures[i]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::count(results.begin(), results.end(), S_OK), 3);
    EXPECT_EQ(std::count(results.begin(), results.end(), kPixelBudgetExhausted), 5);
    EXPECT_EQ(budget.PeakReservedPixels(), before + 3 * kPicturePixels);
}

TEST(PixelBudgetTest, OlePictureKeepsItsShareUntilItsLastRelease) {
    const std::uint64_t before = ReservedPixels();
    const picture_testing::ScopedPixelBudget budget(before + kPicturePixels);
    const std::vector<BYTE> gif = Gif();
    ComPtr<IPicture> picture;
    ASSERT_EQ(OleLoadPictureMemory(gif.data(), gif.size(), IID_IPicture,
                                   reinterpret_cast<void**>(picture.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(ReservedPixels(), before + kPicturePixels);

    ComPtr<IPicture> second;
    EXPECT_EQ(OleLoadPictureMemory(gif.data(), gif.size(), IID_IPicture,
                                   reinterpret_cast<void**>(second.ReleaseAndGetAddressOf())),
              kPixelBudgetExhausted);
    EXPECT_FALSE(second);

    picture.Reset();
    EXPECT_EQ(ReservedPixels(), before);
    EXPECT_EQ(OleLoadPictureMemory(gif.data(), gif.size(), IID_IPicture,
                                   reinterpret_cast<void**>(second.ReleaseAndGetAddressOf())),
              S_OK);
}

TEST(PixelBudgetTest, GdiplusBitmapAndItsImageCopyEachHoldAShare) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    const std::uint64_t before = ReservedPixels();
    const std::vector<BYTE> png = Png();
    {
        const picture_testing::ScopedPixelBudget budget(before + kPicturePixels);
        std::optional<Gdiplus::Bitmap> bitmap(std::in_place, png.data(), png.size());
        ASSERT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(Gdiplus::Bitmap(png.data(), png.size()).GetLastStatus(), Gdiplus::OutOfMemory);
        // The image's copy needs a share of its own while the bitmap lives.
        CImage image;
        EXPECT_EQ(image.CreateFromGdiplusBitmap(*bitmap), kPixelBudgetExhausted);
        EXPECT_TRUE(image.IsNull());
        bitmap.reset();
        EXPECT_EQ(ReservedPixels(), before);
    }
    {
        const picture_testing::ScopedPixelBudget budget(before + 2 * kPicturePixels);
        const Gdiplus::Bitmap bitmap(png.data(), png.size());
        CImage image;
        ASSERT_EQ(image.CreateFromGdiplusBitmap(bitmap), S_OK);
        EXPECT_EQ(ReservedPixels(), before + 2 * kPicturePixels);
        image.Destroy();
        EXPECT_EQ(ReservedPixels(), before + kPicturePixels);
    }
    EXPECT_EQ(ReservedPixels(), before);
    Gdiplus::GdiplusShutdown(token);
}

}  // namespace
