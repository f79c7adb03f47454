#include "htmlui/border_dlg.h"

#include <gtest/gtest.h>

#include "platform/mfc/dialog_template.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/regions.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

constexpr UINT kTargetTemplate = 4102;
// The target's window, in screen coordinates: its client area is the whole window here.
constexpr RECT kTargetRect{100, 100, 900, 700};

class BorderDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBorderDialogTemplate();
        haldor::mfc::DialogTemplate target;
        target.id = kTargetTemplate;
        target.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        haldor::mfc::RegisterDialogTemplate(target);
        ASSERT_TRUE(target_.Create(kTargetTemplate));
        ASSERT_TRUE(::MoveWindow(target_.GetSafeHwnd(), kTargetRect.left, kTargetRect.top,
                                 kTargetRect.right - kTargetRect.left,
                                 kTargetRect.bottom - kTargetRect.top, TRUE));
        ASSERT_TRUE(border_.Show(target_.GetSafeHwnd(), 10));
    }
    void TearDown() override {
        border_.Hide();
        target_.DestroyWindow();
        haldor::mfc::UnregisterDialogTemplate(kTargetTemplate);
        haldor::ui::testing::SetMonitors({});
    }

    // A press at `from` and a drag to `to`, in the frame's client coordinates.
    void Drag(POINT from, POINT to) {
        const HWND frame = border_.GetSafeHwnd();
        ::SendMessageW(frame, WM_MOUSEMOVE, 0, MAKELPARAM(WORD(from.x), WORD(from.y)));
        ::SendMessageW(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(from.x), WORD(from.y)));
        ::SendMessageW(frame, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(to.x), WORD(to.y)));
    }
    void Release(POINT at) {
        ::SendMessageW(border_.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
    }
    RECT TargetRect() const {
        RECT rect{};
        ::GetWindowRect(target_.GetSafeHwnd(), &rect);
        return rect;
    }

    CDialog target_;
    CBorderDlg border_;
};

TEST_F(BorderDlgTest, OnlyTheFrameBelongsToTheWindow) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(border_.GetSafeHwnd(), region), RGN_ERROR);
    EXPECT_TRUE(PtInRegion(region, 5, 5));
    EXPECT_TRUE(PtInRegion(region, 795, 300));
    EXPECT_FALSE(PtInRegion(region, 400, 300));  // the centre
    EXPECT_FALSE(PtInRegion(region, 10, 10));    // just inside the thickness
    DeleteRgn(region);
    RECT frame{};
    border_.GetClientRect(&frame);
    EXPECT_EQ(frame.right, 800);
    EXPECT_EQ(frame.bottom, 600);
}

// The inside of a frame thicker than half the window would have crossed corners; the frame
// then covers the window whole, with no hole cut where the corners cross.
TEST_F(BorderDlgTest, AFrameThickerThanHalfTheWindowCoversAllOfIt) {
    ASSERT_TRUE(border_.Show(target_.GetSafeHwnd(), 350));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetWindowRgn(border_.GetSafeHwnd(), region), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(region, 400, 300));
    EXPECT_TRUE(PtInRegion(region, 0, 0));
    DeleteRgn(region);
}

TEST_F(BorderDlgTest, DraggingAnEdgeResizesTheTargetDownToItsMinimum) {
    const struct {
        const char* name;
        POINT from;
        POINT to;
        RECT expected;
        LPCWSTR cursor;
    } cases[] = {
        // The left edge dragged far right stops at 320 wide; the right edge stays.
        {"left edge past the minimum", {5, 300}, {700, 320}, {580, 100, 900, 700}, IDC_SIZEWE},
        {"right edge outwards", {795, 300}, {845, 300}, {100, 100, 950, 700}, IDC_SIZEWE},
        {"bottom edge past the minimum", {300, 595}, {300, 10}, {100, 100, 900, 340}, IDC_SIZENS},
        {"top-left corner", {5, 5}, {-45, -25}, {50, 70, 900, 700}, IDC_SIZENWSE},
        {"bottom-left corner", {5, 595}, {25, 605}, {120, 100, 900, 710}, IDC_SIZENESW},
        // Farther than the margin from every edge: no drag.
        {"beyond the margin", {100, 300}, {300, 500}, kTargetRect, IDC_ARROW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(::MoveWindow(target_.GetSafeHwnd(), kTargetRect.left, kTargetRect.top,
                                 kTargetRect.right - kTargetRect.left,
                                 kTargetRect.bottom - kTargetRect.top, TRUE));
        Drag(c.from, c.to);
        const RECT moved = TargetRect();
        EXPECT_EQ(moved.left, c.expected.left);
        EXPECT_EQ(moved.top, c.expected.top);
        EXPECT_EQ(moved.right, c.expected.right);
        EXPECT_EQ(moved.bottom, c.expected.bottom);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor));
        Release(c.to);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(BorderDlgTest, AnEdgeDragCapturesTheMouseUntilRelease) {
    Drag({795, 300}, {800, 300});
    EXPECT_EQ(GetCapture(), border_.GetSafeHwnd());
    Release({800, 300});
    EXPECT_EQ(GetCapture(), nullptr);
    // After the release, moving only tests the edges again.
    ::SendMessageW(border_.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(900, 300));
    EXPECT_EQ(TargetRect().right, 905);
}

TEST_F(BorderDlgTest, TheMinimumFollowsTheTargetsDpiWhenAsked) {
    haldor::ui::testing::SetMonitors(
        {{{0, 0, 2880, 1620}, {0, 0, 2880, 1620}, u"\\\\.\\DISPLAY1", 144, true}});
    border_.m_scaleMinimumByDpi = TRUE;
    Drag({5, 5}, {795, 595});
    const RECT moved = TargetRect();
    EXPECT_EQ(moved.right - moved.left, 480);
    EXPECT_EQ(moved.bottom - moved.top, 360);
}

TEST(IsPointOverWindowTest, ThePointIsTakenInTheReferencesClientCoordinates) {
    haldor::mfc::DialogTemplate popup;
    popup.id = kTargetTemplate;
    popup.style = WS_POPUP | WS_VISIBLE;
    haldor::mfc::RegisterDialogTemplate(popup);
    CDialog reference;
    CDialog other;
    ASSERT_TRUE(reference.Create(kTargetTemplate));
    ASSERT_TRUE(other.Create(kTargetTemplate));
    ::MoveWindow(reference.GetSafeHwnd(), 100, 100, 400, 300, TRUE);
    ::MoveWindow(other.GetSafeHwnd(), 150, 120, 50, 40, TRUE);
    EXPECT_TRUE(IsPointOverWindow(reference.GetSafeHwnd(), other.GetSafeHwnd(), {50, 20}));
    EXPECT_TRUE(IsPointOverWindow(reference.GetSafeHwnd(), other.GetSafeHwnd(), {99, 59}));
    EXPECT_FALSE(IsPointOverWindow(reference.GetSafeHwnd(), other.GetSafeHwnd(), {100, 20}));
    EXPECT_FALSE(IsPointOverWindow(reference.GetSafeHwnd(), other.GetSafeHwnd(), {150, 120}));
    EXPECT_FALSE(IsPointOverWindow(reference.GetSafeHwnd(), nullptr, {50, 20}));
    reference.DestroyWindow();
    other.DestroyWindow();
    haldor::mfc::UnregisterDialogTemplate(kTargetTemplate);
}

}  // namespace
