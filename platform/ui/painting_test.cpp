#include <gtest/gtest.h>

#include "platform/ui/painting.h"

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"

namespace haldor::ui::testing {
namespace {

using PaintingTest = UiTest;

RECT painted{};
BOOL erased = TRUE;
// What the next paints fill their whole client area with; null paints nothing.
HBRUSH paintBrush = nullptr;
LRESULT PaintingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal::Get().Add({hwnd, message, wParam});
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        EXPECT_NE(BeginPaint(hwnd, &paint), nullptr);
        painted = paint.rcPaint;
        erased = paint.fErase;
        if (paintBrush != nullptr) {
            const RECT all{0, 0, 1000, 1000};
            FillRect(paint.hdc, &all, paintBrush);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreatePaintingWindow() {
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = PaintingProcedure;
        windowClass.lpszClassName = u"UiTestPainting";
        return RegisterClassW(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    return CreateWindowExW(0, u"UiTestPainting", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
}

TEST_F(PaintingTest, InvalidationsMergeIntoOnePaint) {
    HWND hwnd = CreatePaintingWindow();
    RECT a{10, 10, 20, 20};
    RECT b{50, 5, 60, 15};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, TRUE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(PumpUntilIdle(), 1u);
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 5);
    EXPECT_EQ(painted.right, 60);
    EXPECT_EQ(painted.bottom, 20);
    EXPECT_FALSE(erased);  // DefWindowProcW erased the background
    EXPECT_EQ(Journal::Get().Of(WM_ERASEBKGND).size(), 1u);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(PumpUntilIdle(), 0u);
    DestroyWindow(hwnd);
}

TEST_F(PaintingTest, UpdateWindowPaintsAtOnceAndValidateCancels) {
    HWND hwnd = CreatePaintingWindow();
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(Journal::Get().Of(WM_PAINT).size(), 1u);
    EXPECT_EQ(painted.right, 200);
    UpdateWindow(hwnd);  // nothing left to paint
    EXPECT_EQ(Journal::Get().Of(WM_PAINT).size(), 1u);

    RECT part{0, 0, 5, 5};
    InvalidateRect(hwnd, nullptr, FALSE);
    ValidateRect(hwnd, &part);  // covers only a corner: still invalid
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    ValidateRect(hwnd, nullptr);
    EXPECT_EQ(PumpUntilIdle(), 0u);
    DestroyWindow(hwnd);
    EXPECT_FALSE(InvalidateRect(hwnd, nullptr, FALSE));
}

// What a window paints is what it shows, inside the part it was asked to paint; a paint that
// changes no pixel presents nothing.
TEST_F(PaintingTest, PaintingLandsInTheWindowsSurfaceInsideTheUpdate) {
    HWND hwnd = CreatePaintingWindow();
    ASSERT_TRUE(PumpUntilIdle() <= 1u);
    WindowSurfaceSnapshot surface;
    ASSERT_TRUE(ReadWindowSurface(hwnd, surface));
    const uint64_t presentsBefore = surface.presents;

    RECT part{10, 20, 30, 25};
    InvalidateRect(hwnd, &part, FALSE);
    paintBrush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(PumpUntilIdle(), 1u);
    ASSERT_TRUE(ReadWindowSurface(hwnd, surface));
    EXPECT_EQ(surface.presents, presentsBefore + 1);
    auto pixel = [&](int x, int y) {
        return surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
    };
    EXPECT_EQ(pixel(10, 20), 0x00112233u);
    EXPECT_EQ(pixel(29, 24), 0x00112233u);
    EXPECT_EQ(pixel(30, 24), 0u);  // outside the update: not painted
    EXPECT_EQ(pixel(9, 20), 0u);

    // The same paint again changes nothing.
    InvalidateRect(hwnd, &part, FALSE);
    EXPECT_EQ(PumpUntilIdle(), 1u);
    ASSERT_TRUE(ReadWindowSurface(hwnd, surface));
    EXPECT_EQ(surface.presents, presentsBefore + 1);
    DeleteObject(paintBrush);
    paintBrush = nullptr;
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace haldor::ui::testing
