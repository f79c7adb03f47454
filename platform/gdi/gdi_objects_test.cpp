#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_canvas.h"
#include "platform/gdi/gdi_testing.h"

namespace {

BITMAPINFO Info32(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

HBITMAP NewBitmap() {
    const BITMAPINFO info = Info32(4, 4);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

class GdiObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { liveBefore_ = gdi_testing::LiveGdiObjectCount(); }
    void TearDown() override {
        gdi_testing::ResetDisplayMetrics();
        EXPECT_EQ(gdi_testing::LiveGdiObjectCount(), liveBefore_) << "leaked GDI objects";
    }

private:
    std::size_t liveBefore_ = 0;
};

TEST_F(GdiObjectsTest, ANewDcHoldsTheDefaultObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP bm{};
    ASSERT_EQ(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm),
              static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmBits, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiObjectsTest, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = NewBitmap();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(4, 5, 6));
    HFONT font =
        CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    const HGDIOBJ defaultBitmap = GetCurrentObject(dc, OBJ_BITMAP);

    const struct {
        HGDIOBJ object;
        HGDIOBJ original;
    } cases[] = {{bitmap, defaultBitmap},
                 {brush, GetStockObject(WHITE_BRUSH)},
                 {pen, GetStockObject(BLACK_PEN)},
                 {font, GetStockObject(SYSTEM_FONT)}};
    for (const auto& c : cases) {
        EXPECT_EQ(SelectObject(dc, c.object), c.original);
        EXPECT_EQ(SelectObject(dc, c.object), c.object);  // selecting again changes nothing
        EXPECT_EQ(SelectObject(dc, c.original), c.object);
    }
    DeleteDC(dc);
    for (const auto& c : cases) {
        EXPECT_TRUE(DeleteObject(c.object));
    }
}

TEST_F(GdiObjectsTest, DeletingASelectedObjectIsRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = NewBitmap();
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HFONT font = CreateFontW(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    HGDIOBJ objects[] = {bitmap, brush, font};
    HGDIOBJ originals[3];
    for (int i = 0; i < 3; ++i) {
        originals[i] = SelectObject(dc, objects[i]);
        EXPECT_FALSE(DeleteObject(objects[i]));
        EXPECT_EQ(GetObjectType(objects[i]), i == 0 ? OBJ_BITMAP : (i == 1 ? OBJ_BRUSH : OBJ_FONT));
    }
    for (int i = 0; i < 3; ++i) {
        SelectObject(dc, originals[i]);
        EXPECT_TRUE(DeleteObject(objects[i]));
        SetLastError(0);
        EXPECT_EQ(GetObjectType(objects[i]), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    DeleteDC(dc);
}

TEST_F(GdiObjectsTest, DeletingTheDcReleasesItsSelections) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = NewBitmap();
    SelectObject(dc, bitmap);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(GdiObjectsTest, ABitmapServesOneDcAtATime) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HBITMAP bitmap = NewBitmap();
    HGDIOBJ original = SelectObject(first, bitmap);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    SelectObject(first, original);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    DeleteDC(first);
    DeleteDC(second);
    DeleteObject(bitmap);
}

TEST_F(GdiObjectsTest, StockObjectsSurviveDeletion) {
    for (int index :
         {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
          BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
          DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
        SCOPED_TRACE(index);
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr);
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_NE(GetObjectType(stock), 0u);
    }
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(100), nullptr);
}

TEST_F(GdiObjectsTest, FontsKeepTheirLogicalDescription) {
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_BOLD, TRUE, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             u"A face name that is longer than thirty-one characters");
    LOGFONTW lf{};
    ASSERT_EQ(GetObject(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"A face name that is longer than");
    DeleteObject(font);

    LOGFONTW absurd{};
    absurd.lfHeight = INT_MIN;
    EXPECT_EQ(CreateFontIndirectW(&absurd), nullptr);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

TEST_F(GdiObjectsTest, AFontHeightIsTakenUpToItsLimitEitherWayAndRefusedOnePast) {
    const struct {
        LONG height;
        bool made;
    } cases[] = {{4096, true}, {-4096, true}, {4097, false}, {-4097, false}};
    for (const auto& c : cases) {
        LOGFONTW lf{};
        lf.lfHeight = c.height;
        HFONT font = CreateFontIndirectW(&lf);
        EXPECT_EQ(font != nullptr, c.made) << c.height;
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

TEST_F(GdiObjectsTest, PensAcceptOnlyTheStylesDrawnHere) {
    for (int style : {PS_SOLID, PS_NULL, PS_INSIDEFRAME}) {
        HPEN pen = CreatePen(style, 1, 0);
        EXPECT_NE(pen, nullptr);
        DeleteObject(pen);
    }
    EXPECT_EQ(CreatePen(1, 1, 0), nullptr);  // dashes are not drawn here
}

TEST_F(GdiObjectsTest, TheDisplayIsA96DpiScreen) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1080);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, 12345), 0);

    gdi_testing::SetDisplayMetrics(2560, 1440, 144);
    HDC display = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    HDC memory = CreateCompatibleDC(display);
    EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 2560);
    EXPECT_EQ(GetDeviceCaps(memory, VERTRES), 1440);

    // Each kind of DC is ended by its own call.
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_EQ(ReleaseDC(nullptr, display), 0);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_TRUE(DeleteDC(display));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSX), 0);
}

TEST_F(GdiObjectsTest, OnlyTheDisplayIsADevice) {
    HDC lower = CreateDCW(nullptr, u"display", nullptr, nullptr);
    EXPECT_NE(lower, nullptr);
    DeleteDC(lower);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Printer", nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDCW(u"DISPLAYS", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDCW(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
}

TEST_F(GdiObjectsTest, ADcWithoutPixelsDrawsNothingAndSaysSo) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = NewBitmap();
    const RECT r{0, 0, 2, 2};
    for (HDC dc : {screen, memory}) {
        SetLastError(0);
        EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
        EXPECT_FALSE(Rectangle(dc, 0, 0, 2, 2));
        RECT textRect = r;
        EXPECT_EQ(DrawTextW(dc, u"x", 1, &textRect, 0), 0);
        EXPECT_FALSE(TextOutW(dc, 0, 0, u"x", 1));
    }
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);  // the screen holds no bitmaps
    ReleaseDC(nullptr, screen);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST_F(GdiObjectsTest, StateSettersReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetTextColor(dc, RGB(10, 20, 30)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(1, 1, 1)), RGB(10, 20, 30));
    EXPECT_EQ(SetBkColor(dc, RGB(5, 5, 5)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, 0), RGB(5, 5, 5));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetBkMode(dc, 3), 0);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    DeleteDC(dc);
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
}

TEST_F(GdiObjectsTest, MismatchedAndStaleHandlesFailCleanly) {
    HBRUSH brush = CreateSolidBrush(0);
    HDC dc = CreateCompatibleDC(nullptr);
    const RECT r{0, 0, 1, 1};
    SetLastError(0);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(brush), brush), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SelectObject(dc, dc), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x42)), nullptr);
    EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(dc)), 0);
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(GetObject(brush, 0, nullptr), 0);  // brushes do not describe themselves here
    DeleteObject(brush);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), nullptr);
    EXPECT_TRUE(GdiFlush());
}

}  // namespace
