#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {
namespace {

using ui::testing::PointerAction;

class TrackbarTest : public ControlsTest {
protected:
    // 216 pixels wide: a channel of 200 from x 8 to 208, one pixel per position of 0..200.
    HWND CreateTrackbar(DWORD style = 0) {
        HWND trackbar =
            CreateControl(TRACKBAR_CLASS, style,
                          style & TBS_VERT ? RECT{10, 10, 40, 226} : RECT{10, 10, 226, 40}, 40);
        SendMessageW(trackbar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 200));
        Recorder().Clear();
        return trackbar;
    }
    static int Position(HWND trackbar) {
        return static_cast<int>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
    }
    static std::vector<std::pair<UINT, int>> Scrolls(UINT message = WM_HSCROLL) {
        std::vector<std::pair<UINT, int>> scrolls;
        for (const ParentMessage& entry : ParentRecorder::Get().Of(message)) {
            scrolls.emplace_back(entry.code, entry.position);
        }
        return scrolls;
    }
};

TEST_F(TrackbarTest, RangeAndPositionMessagesNotifyNobody) {
    HWND trackbar = CreateTrackbar();
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), 200);
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 150);
    EXPECT_EQ(Position(trackbar), 150);
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 500);
    EXPECT_EQ(Position(trackbar), 200) << "kept within the range";
    SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(10, 100));
    EXPECT_EQ(Position(trackbar), 100);
    SendMessageW(trackbar, TBM_SETRANGEMIN, TRUE, -20);
    SendMessageW(trackbar, TBM_SETPOS, TRUE, -50);
    EXPECT_EQ(Position(trackbar), -20);
    EXPECT_TRUE(Recorder().messages.empty());
}

// A focused trackbar draws its focus rectangle; a blurred one does not. (A parent that clears
// the focus state in its custom draw is shown by the dialogs that do.)
TEST_F(TrackbarTest, PaintDrawsTheFocusRectangleOnlyWhileFocused) {
    HWND trackbar = CreateTrackbar();
    TrackbarState state;
    SetFocus(trackbar);
    UpdateWindow(trackbar);
    ASSERT_TRUE(ReadTrackbar(trackbar, state));
    EXPECT_TRUE(state.focusRectangleDrawn);
    SetFocus(nullptr);
    UpdateWindow(trackbar);
    ASSERT_TRUE(ReadTrackbar(trackbar, state));
    EXPECT_FALSE(state.focusRectangleDrawn);
}

TEST_F(TrackbarTest, TicFrequencySetsTheTicCount) {
    HWND trackbar = CreateTrackbar(TBS_AUTOTICKS);
    SendMessageW(trackbar, TBM_SETTICFREQ, 50, 0);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 5) << "0, 50, 100, 150, 200";
    EXPECT_TRUE(SendMessageW(trackbar, TBM_SETTIC, 0, 75));
    EXPECT_FALSE(SendMessageW(trackbar, TBM_SETTIC, 0, 300));
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 6);
    TrackbarState state;
    ASSERT_TRUE(ReadTrackbar(trackbar, state));
    EXPECT_EQ(state.ticFrequency, 50);
}

TEST_F(TrackbarTest, DraggingTheThumbTracksThenEnds) {
    HWND trackbar = CreateTrackbar();
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 20);
    RECT channel{};
    SendMessageW(trackbar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_EQ(channel.left, kTrackbarChannelMargin);
    EXPECT_EQ(channel.right, 208);
    RECT thumb{};
    SendMessageW(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    EXPECT_EQ(thumb.right - thumb.left, kTrackbarThumbWidth);
    const POINT grab{(thumb.left + thumb.right) / 2, 15};
    EXPECT_EQ(grab.x, 8 + 20);

    Pointer(trackbar, PointerAction::kLeftDown, grab);
    Pointer(trackbar, PointerAction::kMove, {grab.x + 30, 15});
    Pointer(trackbar, PointerAction::kMove, {grab.x + 80, 25});
    Pointer(trackbar, PointerAction::kLeftUp, {grab.x + 80, 25});

    EXPECT_EQ(Position(trackbar), 100);
    const std::vector<std::pair<UINT, int>> expected = {
        {TB_THUMBTRACK, 50}, {TB_THUMBTRACK, 100}, {TB_THUMBPOSITION, 100}, {TB_ENDTRACK, 0}};
    EXPECT_EQ(Scrolls(), expected);
    EXPECT_EQ(Recorder().Of(WM_HSCROLL)[0].control, trackbar);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), trackbar);
}

TEST_F(TrackbarTest, DragPastTheEndsStopsAtTheRange) {
    HWND trackbar = CreateTrackbar();
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 190);
    Pointer(trackbar, PointerAction::kLeftDown, {8 + 190, 15});
    Pointer(trackbar, PointerAction::kMove, {900, 15});
    Pointer(trackbar, PointerAction::kLeftUp, {900, 15});
    EXPECT_EQ(Position(trackbar), 200);
}

TEST_F(TrackbarTest, ClickBesideTheThumbPages) {
    HWND trackbar = CreateTrackbar();
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 100);
    SendMessageW(trackbar, TBM_SETPAGESIZE, 0, 30);
    Click(trackbar, {190, 15});
    EXPECT_EQ(Position(trackbar), 130);
    Click(trackbar, {20, 15});
    EXPECT_EQ(Position(trackbar), 100);
    const std::vector<std::pair<UINT, int>> expected = {
        {TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}, {TB_PAGEUP, 0}, {TB_ENDTRACK, 0}};
    EXPECT_EQ(Scrolls(), expected);
}

TEST_F(TrackbarTest, KeysMoveByLinesAndPagesAndEndOnRelease) {
    HWND trackbar = CreateTrackbar();
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 100);
    SetFocus(trackbar);
    struct Case {
        BYTE key;
        WORD code;
        int position;
    };
    const Case cases[] = {
        {VK_RIGHT, TB_LINEDOWN, 101}, {VK_LEFT, TB_LINEUP, 100}, {VK_NEXT, TB_PAGEDOWN, 140},
        {VK_PRIOR, TB_PAGEUP, 100},   {VK_END, TB_BOTTOM, 200},  {VK_HOME, TB_TOP, 0},
    };
    for (const Case& c : cases) {
        Recorder().Clear();
        PressKey(c.key);
        EXPECT_EQ(Position(trackbar), c.position);
        const std::vector<std::pair<UINT, int>> expected = {{c.code, 0}, {TB_ENDTRACK, 0}};
        EXPECT_EQ(Scrolls(), expected) << int{c.key};
    }
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0), 40) << "a fifth of the range";
}

TEST_F(TrackbarTest, VerticalTrackbarsSendVerticalScrolls) {
    HWND trackbar = CreateTrackbar(TBS_VERT);
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 0);
    Pointer(trackbar, PointerAction::kLeftDown, {15, 8});
    Pointer(trackbar, PointerAction::kMove, {15, 58});
    Pointer(trackbar, PointerAction::kLeftUp, {15, 58});
    EXPECT_EQ(Position(trackbar), 50);
    EXPECT_TRUE(Recorder().Of(WM_HSCROLL).empty());
    EXPECT_EQ(Scrolls(WM_VSCROLL).back(), std::make_pair(UINT{TB_ENDTRACK}, 0));
}

TEST_F(TrackbarTest, ClickToPositionFormulaMatchesTheChannel) {
    // Owners compute a position from a point and the channel rectangle; the thumb must then
    // sit under that point.
    HWND trackbar = CreateTrackbar();
    RECT channel{};
    SendMessageW(trackbar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    for (int position : {0, 37, 100, 200}) {
        SendMessageW(trackbar, TBM_SETPOS, TRUE, position);
        RECT thumb{};
        SendMessageW(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        const int centre = (thumb.left + thumb.right) / 2;
        EXPECT_EQ(centre, channel.left + position * (channel.right - channel.left) / 200);
    }
}

TEST_F(TrackbarTest, AVerticalChannelIsGivenAsIfItLayHorizontally) {
    HWND trackbar = CreateTrackbar(TBS_VERT);
    RECT channel{};
    SendMessageW(trackbar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_EQ(channel.left, kTrackbarChannelMargin);
    EXPECT_EQ(channel.right, 208);
    EXPECT_LT(channel.bottom - channel.top, 30);
}

TEST_F(TrackbarTest, ReadBackRefusesOtherWindows) {
    TrackbarState state;
    EXPECT_FALSE(ReadTrackbar(parent_, state));
}

}  // namespace
}  // namespace haldor::controls::testing
