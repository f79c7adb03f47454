#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {
namespace {

using ui::testing::PointerAction;

class ScrollBarTest : public ControlsTest {
protected:
    // 20 pixels thick and 220 long: arrows of 20 at each end, a shaft of 180.
    HWND CreateBar() {
        HWND bar = CreateControl(WC_SCROLLBAR, SBS_HORZ, {10, 10, 230, 30}, 50);
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
        Recorder().Clear();
        return bar;
    }
    static std::vector<std::pair<UINT, int>> Scrolls() {
        std::vector<std::pair<UINT, int>> scrolls;
        for (const ParentMessage& entry : ParentRecorder::Get().Of(WM_HSCROLL)) {
            scrolls.emplace_back(entry.code, entry.position);
        }
        return scrolls;
    }
};

TEST_F(ScrollBarTest, ScrollInfoKeepsPageAndPositionInRange) {
    HWND bar = CreateBar();
    struct Case {
        SCROLLINFO set;
        int position;
        UINT page;
    };
    const Case cases[] = {
        {{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 50, 0}, 50, 10},
        {{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 95, 0}, 90, 10},  // max - page + 1
        {{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, -5, 0}, 0, 10},
        {{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0}, 0, 100},  // at most the range
        {{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 10, 20, 0, 30, 0}, 10, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &c.set, TRUE), c.position);
        SCROLLINFO read{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &read));
        EXPECT_EQ(read.nPos, c.position);
        EXPECT_EQ(read.nPage, c.page);
    }
    EXPECT_TRUE(Recorder().messages.empty());
}

TEST_F(ScrollBarTest, PositionAndRangeMessages) {
    HWND bar = CreateBar();
    EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 40, TRUE), 0);
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(SendMessageW(bar, SBM_SETRANGE, 0, 20), 40);
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 11) << "20 - 10 + 1";
    int minimum = -1;
    int maximum = -1;
    SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum),
                 reinterpret_cast<LPARAM>(&maximum));
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 11);
}

TEST_F(ScrollBarTest, BadScrollInfoIsRefused) {
    HWND bar = CreateBar();
    SCROLLINFO wrongSize{sizeof(SCROLLINFO) + 4, SIF_ALL, 0, 0, 0, 0, 0};
    SCROLLINFO noMask{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, nullptr));
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &wrongSize));
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &noMask));
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, nullptr, TRUE), 0);
    EXPECT_EQ(SendMessageW(bar, SBM_GETSCROLLINFO, 0, 0), FALSE);
    EXPECT_FALSE(GetScrollInfo(bar, 7, &noMask));
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(reinterpret_cast<HWND>(0x7777), SB_VERT, &info));
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndShaftNotifyLinesAndPages) {
    HWND bar = CreateBar();
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    Click(bar, {5, 10});    // left arrow
    Click(bar, {215, 10});  // right arrow
    Click(bar, {25, 10});   // shaft before the thumb
    Click(bar, {195, 10});  // shaft after it
    const std::vector<std::pair<UINT, int>> expected = {
        {SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}, {SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0},
        {SB_PAGELEFT, 0}, {SB_ENDSCROLL, 0}, {SB_PAGERIGHT, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(Scrolls(), expected);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50) << "the parent moves the bar, not the click";
}

TEST_F(ScrollBarTest, ThumbDragReportsTrackPositions) {
    HWND bar = CreateBar();
    // Thumb: 180 × 10 / 100 = 18 pixels; 90 positions over 162 pixels of travel.
    Pointer(bar, PointerAction::kLeftDown, {25, 10});
    Pointer(bar, PointerAction::kMove, {25 + 81, 10});
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    EXPECT_EQ(info.nTrackPos, 45);
    EXPECT_EQ(info.nPos, 0);
    Pointer(bar, PointerAction::kLeftUp, {25 + 81, 10});
    const std::vector<std::pair<UINT, int>> expected = {
        {SB_THUMBTRACK, 45}, {SB_THUMBPOSITION, 45}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(Scrolls(), expected);
}

TEST_F(ScrollBarTest, KeysNotifyAndEndOnRelease) {
    HWND bar = CreateBar();
    SetFocus(bar);
    PressKey(VK_NEXT);
    PressKey(VK_HOME);
    const std::vector<std::pair<UINT, int>> expected = {
        {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_TOP, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(Scrolls(), expected);
}

TEST_F(ScrollBarTest, WindowBarsAreKeptPerWindowAndBar) {
    HWND window = CreateControl(u"ControlsTestParent", WS_VSCROLL, {0, 0, 50, 50}, 60);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 100) << "a window's bars start at 0 to 100";
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 30, TRUE), 0);
    EXPECT_EQ(SetScrollPos(window, SB_HORZ, 7, TRUE), 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 30);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 7);
    ASSERT_TRUE(SetScrollRange(window, SB_VERT, 0, 10, TRUE));
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 10);
    int minimum = 0;
    int maximum = 0;
    EXPECT_FALSE(GetScrollRange(window, SB_VERT, nullptr, &maximum));
    ASSERT_TRUE(GetScrollRange(window, SB_VERT, &minimum, &maximum));
    EXPECT_EQ(maximum, 10);
    ASSERT_TRUE(ShowScrollBar(window, SB_BOTH, FALSE));
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
    DestroyWindow(window);
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 3, TRUE), 0);
    EXPECT_FALSE(ShowScrollBar(window, SB_VERT, TRUE));
}

}  // namespace
}  // namespace haldor::controls::testing
