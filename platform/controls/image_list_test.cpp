#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi_test_canvas.h"
#include "platform/gdi/gdi_testing.h"

namespace {

constexpr std::uint32_t kRed = 0x00FF0000;
constexpr std::uint32_t kBlue = 0x000000FF;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kGreen = 0x0000FF00;

// A top-down 32-bit bitmap, not selected into any DC, whose pixel (x, y) is `color(x, y)`
// (0xAARRGGBB).
HBITMAP MakeBitmap(int width, int height, const std::function<std::uint32_t(int, int)>& color) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[y * width + x] = color(x, y);
        }
    }
    return bitmap;
}

class ImageListTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (HGDIOBJ object : objects_) {
            DeleteObject(object);
        }
    }
    HBITMAP Bitmap(int width, int height, const std::function<std::uint32_t(int, int)>& color) {
        HBITMAP bitmap = MakeBitmap(width, height, color);
        objects_.push_back(bitmap);
        return bitmap;
    }
    std::vector<HGDIOBJ> objects_;
};

TEST_F(ImageListTest, AddSplitsAStripIntoImages) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 2, 2);
    ASSERT_NE(list, nullptr);
    // Three images side by side: red, green, blue.
    HBITMAP strip = Bitmap(12, 4, [](int x, int) { return x < 4 ? kRed : x < 8 ? kGreen : kBlue; });
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 3);
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);

    TestCanvas canvas(10, 10);
    canvas.FillPixels(kWhite);
    ASSERT_TRUE(ImageList_Draw(list, 2, canvas.Dc(), 3, 3, ILD_NORMAL));
    EXPECT_EQ(canvas.Pixel(3, 3) & 0xFFFFFF, kBlue);
    EXPECT_EQ(canvas.Pixel(6, 6) & 0xFFFFFF, kBlue);
    EXPECT_EQ(canvas.Pixel(7, 7) & 0xFFFFFF, kWhite) << "nothing outside the image";
    EXPECT_EQ(canvas.Pixel(2, 3) & 0xFFFFFF, kWhite);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, MasksMakePixelsTransparent) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
    HBITMAP image = Bitmap(4, 4, [](int, int) { return kRed; });
    // The left half of the mask is white: transparent.
    HBITMAP mask = Bitmap(4, 4, [](int x, int) { return x < 2 ? kWhite : 0u; });
    ASSERT_EQ(ImageList_Add(list, image, mask), 0);
    HBITMAP keyed = Bitmap(4, 4, [](int, int y) { return y < 2 ? kGreen : kBlue; });
    ASSERT_EQ(ImageList_AddMasked(list, keyed, RGB(0, 255, 0)), 1);

    TestCanvas canvas(8, 8);
    canvas.FillPixels(kWhite);
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.Pixel(0, 0) & 0xFFFFFF, kWhite);
    EXPECT_EQ(canvas.Pixel(3, 0) & 0xFFFFFF, kRed);
    ImageList_Draw(list, 1, canvas.Dc(), 4, 4, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.Pixel(4, 4) & 0xFFFFFF, kWhite) << "the mask colour is transparent";
    EXPECT_EQ(canvas.Pixel(4, 7) & 0xFFFFFF, kBlue);

    // The mask itself: black where the image shows.
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_MASK);
    EXPECT_EQ(canvas.Pixel(0, 0) & 0xFFFFFF, kWhite);
    EXPECT_EQ(canvas.Pixel(3, 0) & 0xFFFFFF, 0u);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, AlphaImagesBlend) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32, 1, 1);
    // Straight alpha of one half over red.
    HBITMAP image = Bitmap(2, 2, [](int, int) { return 0x80FF0000u; });
    ASSERT_EQ(ImageList_Add(list, image, nullptr), 0);
    TestCanvas canvas(2, 2);
    canvas.FillPixels(0x000000FF);
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL);
    const std::uint32_t pixel = canvas.Pixel(0, 0);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 127, 2);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, IconsAreAddedReplacedAndScaled) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = Bitmap(8, 8, [](int, int) { return kGreen; });
    info.hbmMask = Bitmap(8, 8, [](int x, int) { return x >= 4 ? kWhite : 0u; });
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 1);
    ICONINFO blueInfo{};
    blueInfo.hbmColor = Bitmap(4, 4, [](int, int) { return kBlue; });
    HICON blue = CreateIconIndirect(&blueInfo);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, blue), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, blue), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);

    TestCanvas canvas(8, 4);
    canvas.FillPixels(kWhite);
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(list, 1, canvas.Dc(), 4, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.Pixel(3, 0) & 0xFFFFFF, kBlue);
    EXPECT_EQ(canvas.Pixel(4, 0) & 0xFFFFFF, kGreen) << "the icon's left half, scaled";
    EXPECT_EQ(canvas.Pixel(7, 0) & 0xFFFFFF, kWhite) << "its masked right half";

    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(ImageList_AddIcon(list, icon), -1) << "a destroyed icon adds nothing";
    DestroyIcon(blue);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, BadHandlesAndArgumentsFailCleanly) {
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
    EXPECT_EQ(ImageList_Create(16, 100000, ILC_COLOR32, 1, 1), nullptr);
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    HIMAGELIST stale = list;
    ASSERT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(stale));
    EXPECT_EQ(ImageList_GetImageCount(stale), 0);
    EXPECT_EQ(ImageList_Add(stale, Bitmap(4, 4, [](int, int) { return 0u; }), nullptr), -1);
    TestCanvas canvas(4, 4);
    EXPECT_FALSE(ImageList_Draw(stale, 0, canvas.Dc(), 0, 0, ILD_NORMAL));

    HIMAGELIST live = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    EXPECT_EQ(ImageList_Add(live, nullptr, nullptr), -1);
    EXPECT_FALSE(ImageList_Draw(live, 0, canvas.Dc(), 0, 0, ILD_NORMAL)) << "no image 0 yet";
    EXPECT_FALSE(ImageList_Draw(live, -1, canvas.Dc(), 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Remove(live, 3));
    EXPECT_FALSE(ImageList_GetIconSize(live, nullptr, nullptr));
    EXPECT_EQ(ImageList_ReplaceIcon(live, -1, nullptr), -1);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    ICONINFO noColour{};
    EXPECT_EQ(CreateIconIndirect(&noColour), nullptr);
    ImageList_Destroy(live);
}

TEST_F(ImageListTest, RemoveAndBackgroundColour) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP strip = Bitmap(4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; });
    HBITMAP mask = Bitmap(4, 2, [](int, int) { return kWhite; });  // all transparent
    ImageList_Add(list, strip, mask);
    ASSERT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    EXPECT_EQ(ImageList_SetBkColor(list, RGB(0, 255, 0)), CLR_NONE);
    TestCanvas canvas(2, 2);
    canvas.FillPixels(kWhite);
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.Pixel(0, 0) & 0xFFFFFF, kGreen) << "the background shows through";
    ASSERT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, GdiObjectsAreNotLeaked) {
    const std::size_t before = gdi_testing::LiveGdiObjectCount();
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    HBITMAP image = MakeBitmap(4, 4, [](int, int) { return kRed; });
    ImageList_Add(list, image, nullptr);
    TestCanvas canvas(4, 4);
    const std::size_t withCanvas = gdi_testing::LiveGdiObjectCount();
    ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(gdi_testing::LiveGdiObjectCount(), withCanvas);
    DeleteObject(image);
    ImageList_Destroy(list);
    EXPECT_EQ(gdi_testing::LiveGdiObjectCount(), before + 2) << "only the canvas is left";
}

}  // namespace
