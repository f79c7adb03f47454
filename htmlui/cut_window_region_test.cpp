#include "htmlui/cut_window_region.h"

#include <gtest/gtest.h>

#include "platform/ui/regions.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"

namespace {

using CutWindowRegionTest = haldor::ui::testing::UiTest;

// Whether the window's region holds the point; a window without region holds all of it.
bool Shows(HWND window, int x, int y) {
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    const bool hasRegion = GetWindowRgn(window, copy) != RGN_ERROR;
    const bool inside = !hasRegion || PtInRegion(copy, x, y);
    DeleteRgn(copy);
    return inside;
}

bool HasRegion(HWND window) {
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(window, copy) != RGN_ERROR;
    DeleteRgn(copy);
    return has;
}

TEST_F(CutWindowRegionTest, ListedRectanglesBecomeHolesAndAnEmptyTextRemovesThem) {
    HWND window = haldor::ui::testing::CreateRecordingWindow();  // 300 x 200
    CutWindowRegion(window, u"10,10,20,20| 50 ,60,70,80|bad|1,2,3");
    EXPECT_FALSE(Shows(window, 15, 15));
    EXPECT_FALSE(Shows(window, 69, 79));
    EXPECT_TRUE(Shows(window, 20, 20));
    EXPECT_TRUE(Shows(window, 2, 2));       // "1,2,3" is no rectangle
    EXPECT_FALSE(Shows(window, 300, 100));  // the region is the window's own rectangle

    CutWindowRegion(window, u"");
    EXPECT_FALSE(HasRegion(window));
    CutWindowRegion(window, u"only|pieces,without|numbers");
    EXPECT_FALSE(HasRegion(window));
    DestroyWindow(window);
}

TEST_F(CutWindowRegionTest, ALargeCutOutTextIsReadInOnePass) {
    HWND window = haldor::ui::testing::CreateRecordingWindow();
    CString text;
    for (int i = 0; i < 50000; ++i) {
        text.AppendFormat(u"%d,0,%d,1|", i % 300, i % 300 + 1);
    }
    CutWindowRegion(window, text);
    EXPECT_FALSE(Shows(window, 299, 0));
    EXPECT_TRUE(Shows(window, 299, 1));
    DestroyWindow(window);
}

// Separate holes make the region dearer to read whole with each one: a page's text gives at most
// 1024 rectangles (here every other one empty, which cuts nothing).
TEST_F(CutWindowRegionTest, APageCutsABoundedNumberOfHoles) {
    HWND window = haldor::ui::testing::CreateRecordingWindow();  // 300 x 200
    CString text;
    for (int i = 0; i < 50000; ++i) {
        text.AppendFormat(u"%d,%d,%d,%d|5,5,5,5|", i % 150 * 2, i / 150 % 200, i % 150 * 2 + 1,
                          i / 150 % 200 + 1);
    }
    CutWindowRegion(window, text);
    EXPECT_FALSE(Shows(window, 0, 0));
    EXPECT_FALSE(Shows(window, 2 * (511 % 150), 511 / 150));  // the 1023rd rectangle
    EXPECT_TRUE(Shows(window, 2 * (512 % 150), 512 / 150));   // the 1025th
    EXPECT_TRUE(Shows(window, 1, 0));
    EXPECT_TRUE(Shows(window, 298, 199));  // hole 30000 lies past the bound
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(window, region), RGN_ERROR);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 300);
    DeleteRgn(region);
    DestroyWindow(window);
}

}  // namespace
