#include "platform/picture/ole_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/gdi/gdi_test_canvas.h"
#include "platform/picture/picture_test_files.h"

namespace {

using picture_test_files::EncodeBmp;
using picture_test_files::EncodeGif;
using picture_test_files::EncodeJpeg;
using picture_test_files::EncodePng;
using picture_test_files::SolidPixels;

// Pixel (x, y) of a 2 x 2 picture: red, green / blue, white.
std::vector<BYTE> Quad() {
    return {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
}

ComPtr<IPicture> Load(const std::vector<BYTE>& file) {
    ComPtr<IPicture> picture;
    EXPECT_EQ(OleLoadPictureMemory(file.data(), file.size(), IID_IPicture,
                                   reinterpret_cast<void**>(picture.ReleaseAndGetAddressOf())),
              S_OK);
    return picture;
}

HRESULT RenderUpright(IPicture* picture, HDC dc, LONG cx, LONG cy) {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    return picture->Render(dc, 0, 0, cx, cy, 0, height, width, -height, nullptr);
}

TEST(OlePictureTest, ReadsBmpJpegAndGifButNotPng) {
    const std::vector<BYTE> pixels = SolidPixels(2, 2, 1, 2, 3, 255);
    EXPECT_TRUE(Load(EncodeBmp(2, 2, pixels, 24)));
    EXPECT_TRUE(Load(EncodeJpeg(2, 2, pixels)));
    EXPECT_TRUE(Load(EncodeGif(2, 2, {0, 1, 1, 0}, {{0, 0, 0, 0}, {1, 2, 3, 0}}, -1)));

    const std::vector<BYTE> png = EncodePng(2, 2, pixels, true);
    void* out = &out;
    EXPECT_EQ(OleLoadPictureMemory(png.data(), png.size(), IID_IPicture, &out),
              CTL_E_INVALIDPICTURE);
    EXPECT_EQ(out, nullptr);
    std::vector<BYTE> cutBmp = EncodeBmp(2, 2, pixels, 24);
    cutBmp.resize(60);
    EXPECT_EQ(OleLoadPictureMemory(cutBmp.data(), cutBmp.size(), IID_IPicture, &out),
              CTL_E_INVALIDPICTURE);
}

TEST(OlePictureTest, ArgumentErrors) {
    const std::vector<BYTE> bmp = EncodeBmp(2, 2, Quad(), 24);
    void* out = nullptr;
    EXPECT_EQ(OleLoadPictureMemory(bmp.data(), bmp.size(), IID_IPicture, nullptr), E_POINTER);
    EXPECT_EQ(OleLoadPictureMemory(nullptr, 10, IID_IPicture, &out), E_POINTER);
    const IID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(OleLoadPictureMemory(bmp.data(), bmp.size(), other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(OleLoadPictureMemory(bmp.data(), bmp.size(), IID_IUnknown, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();

    ComPtr<IPicture> picture = Load(bmp);
    EXPECT_EQ(picture->get_Width(nullptr), E_POINTER);
    EXPECT_EQ(picture->get_Height(nullptr), E_POINTER);
    EXPECT_EQ(picture->get_Attributes(nullptr), E_POINTER);
}

TEST(OlePictureTest, SizeIsInHimetricAt96Dpi) {
    ComPtr<IPicture> picture = Load(EncodeBmp(3, 100, SolidPixels(3, 100, 0, 0, 0, 255), 24));
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    ASSERT_EQ(picture->get_Width(&width), S_OK);
    ASSERT_EQ(picture->get_Height(&height), S_OK);
    EXPECT_EQ(width, 79);     // 3 × 2540 / 96 = 79.4
    EXPECT_EQ(height, 2646);  // 100 × 2540 / 96 = 2645.8
    DWORD attributes = 99;
    ASSERT_EQ(picture->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, 0u);
}

TEST(OlePictureTest, RendersUprightAndStretched) {
    ComPtr<IPicture> picture = Load(EncodeBmp(2, 2, Quad(), 24));
    TestCanvas same(2, 2);
    ASSERT_EQ(RenderUpright(picture.Get(), same.Dc(), 2, 2), S_OK);
    EXPECT_EQ(same.Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(same.Pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(same.Pixel(0, 1) & 0xFFFFFF, 0x0000FFu);

    TestCanvas doubled(4, 4);
    ASSERT_EQ(RenderUpright(picture.Get(), doubled.Dc(), 4, 4), S_OK);
    EXPECT_EQ(doubled.Pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(doubled.Pixel(3, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(doubled.Pixel(2, 3) & 0xFFFFFF, 0xFFFFFFu);

    // A source running up from the bottom edge turns the picture upside down.
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    TestCanvas flipped(2, 2);
    ASSERT_EQ(picture->Render(flipped.Dc(), 0, 0, 2, 2, 0, 0, width, height, nullptr), S_OK);
    EXPECT_EQ(flipped.Pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(flipped.Pixel(0, 1) & 0xFFFFFF, 0xFF0000u);
}

TEST(OlePictureTest, TransparentGifLeavesItsHolesUntouched) {
    ComPtr<IPicture> picture = Load(EncodeGif(2, 1, {0, 1}, {{10, 20, 30, 0}, {0, 0, 0, 0}}, 1));
    DWORD attributes = 0;
    ASSERT_EQ(picture->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, PICTURE_TRANSPARENT);

    TestCanvas canvas(2, 1);
    canvas.FillPixels(0x00ABCDEF);
    ASSERT_EQ(RenderUpright(picture.Get(), canvas.Dc(), 2, 1), S_OK);
    EXPECT_EQ(canvas.Pixel(0, 0) & 0xFFFFFF, 0x1E140Au);  // R 30, G 20, B 10
    EXPECT_EQ(canvas.Pixel(1, 0) & 0xFFFFFF, 0xABCDEFu);

    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    EXPECT_EQ(picture->Render(canvas.Dc(), 0, 0, 2, 1, 0, 0, width, height, nullptr), E_INVALIDARG);
    EXPECT_EQ(picture->Render(canvas.Dc(), 2, 0, -2, 1, 0, height, width, -height, nullptr),
              E_INVALIDARG);
}

TEST(OlePictureTest, RenderErrors) {
    ComPtr<IPicture> picture = Load(EncodeBmp(2, 2, Quad(), 24));
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    TestCanvas canvas(2, 2);
    EXPECT_EQ(picture->Render(nullptr, 0, 0, 2, 2, 0, height, width, -height, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(picture->Render(canvas.Dc(), 0, 0, 0, 2, 0, height, width, -height, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(picture->Render(canvas.Dc(), 0, 0, 2, 2, 0, height, 1, -height, nullptr),
              E_INVALIDARG);  // narrower than a pixel
    // Numbers near the ends of their range do not wrap into a rectangle inside the picture.
    canvas.FillPixels(0x00123456);
    EXPECT_EQ(
        picture->Render(canvas.Dc(), 0, 0, 2, 2, INT32_MAX, height, INT32_MAX, -height, nullptr),
        S_OK);
    EXPECT_EQ(canvas.Pixel(0, 0), 0x00123456u);
    // A DC without pixels cannot be drawn on.
    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_EQ(picture->Render(empty, 0, 0, 2, 2, 0, height, width, -height, nullptr), E_FAIL);
    DeleteDC(empty);
}

}  // namespace
