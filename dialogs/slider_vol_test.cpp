#include "dialogs/slider_vol.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "platform/controls/controls_testing.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/mfc/tool_tip_ctrl.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_testing.h"

namespace {

using dialogs_testing::Heard;
using dialogs_testing::RecordingParent;
using dialogs_testing::Shown;
using dialogs_testing::UsePointer;
using haldor::mfc::testing::MfcTest;
using haldor::ui::testing::PointerAction;

// The codes of the scrolls the parent heard, with their positions.
std::vector<std::pair<WORD, int>> Codes(const std::vector<Heard>& scrolls) {
    std::vector<std::pair<WORD, int>> codes;
    for (const Heard& heard : scrolls) {
        codes.emplace_back(LOWORD(heard.wParam), HIWORD(heard.wParam));
    }
    return codes;
}

TEST(SliderVolTest, TheRangeTakesItsBoundsInEitherOrderAndThePositionIsReadClamped) {
    struct Case {
        int a;
        int b;
        int position;
        int expectedMin;
        int expectedMax;
        int expectedPosition;
    };
    const Case cases[] = {
        {100, 0, 150, 0, 100, 100},
        {0, 100, -5, 0, 100, 0},
        {-60, 20, 7, -60, 20, 7},
        {50, 50, 51, 50, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " at " << c.position);
        CSliderVol slider;
        slider.SetRange(c.a, c.b, TRUE);
        slider.SetPos(c.position);
        EXPECT_EQ(slider.m_min, c.expectedMin);
        EXPECT_EQ(slider.m_max, c.expectedMax);
        EXPECT_EQ(slider.GetPos(), c.expectedPosition);
    }
}

// A narrower range does not move the stored position: widening it again brings it back.
TEST(SliderVolTest, ANewRangeKeepsThePositionAndOnlyReadsItClamped) {
    CSliderVol slider;
    slider.SetPos(80);
    slider.SetRange(0, 50, FALSE);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_EQ(slider.m_pos, 80);
    slider.SetRange(0, 150, FALSE);
    EXPECT_EQ(slider.GetPos(), 80);
}

TEST(SliderVolTest, LevelsAreOnePerChannelStoredAsGivenAndResetToTheLowerBound) {
    CSliderVol slider;
    slider.SetLevelRange(0, -60, 2, FALSE);
    EXPECT_EQ(slider.m_levelMin, -60);
    EXPECT_EQ(slider.m_levelMax, 0);
    EXPECT_EQ(slider.Levels(), (std::vector<int>{-60, -60}));

    const int levels[] = {-12, 300};  // a level beyond the range is kept as it came
    slider.SetLevels(levels);
    EXPECT_EQ(slider.Levels(), (std::vector<int>{-12, 300}));
    slider.SetLevels(nullptr);
    EXPECT_EQ(slider.Levels(), (std::vector<int>{-60, -60}));

    // A new range starts every channel again; no channels, nothing is copied.
    slider.SetLevelRange(0, 128, 0, TRUE);
    slider.SetLevels(levels);
    EXPECT_TRUE(slider.Levels().empty());
}

class SliderVolWindowTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(slider.Create(u"", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, RECT{10, 10, 52, 24},
                                  &parent, 1066));
        slider.SetRange(0, 150, FALSE);
        slider.SetPos(30);
    }
    std::vector<Heard> Scrolls() {
        haldor::ui::testing::PumpUntilIdle();
        return parent.Of(WM_HSCROLL);
    }

    RecordingParent parent;
    CSliderVol slider;
};

TEST_F(SliderVolWindowTest, TheSliderIsOwnerDrawnAndReportsClicks) {
    const DWORD style = slider.GetStyle();
    EXPECT_EQ(style & 0x1F, SS_OWNERDRAW);
    EXPECT_NE(style & SS_NOTIFY, 0u);
}

// A reset is reported as a finished move to the reset value, clamped to the range, with no end
// of a drag.
TEST_F(SliderVolWindowTest, ARightClickResetsThePositionAndTellsTheParent) {
    struct Case {
        int resetPos;
        int expected;
    };
    for (const Case& c : {Case{100, 100}, Case{300, 150}}) {
        SCOPED_TRACE(c.resetPos);
        parent.heard.clear();
        slider.SetPos(30);
        slider.m_resetOnRightClick = 1;
        slider.m_resetPos = c.resetPos;
        slider.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
        EXPECT_EQ(slider.GetPos(), c.expected);
        const std::vector<Heard> scrolls = Scrolls();
        ASSERT_EQ(scrolls.size(), 2u);
        EXPECT_EQ(scrolls[0].wParam, MAKEWPARAM(TB_THUMBTRACK, static_cast<WORD>(c.expected)));
        EXPECT_EQ(scrolls[1].wParam, MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(c.expected)));
        EXPECT_EQ(scrolls[0].lParam, reinterpret_cast<LPARAM>(slider.m_hWnd));
    }
}

TEST_F(SliderVolWindowTest, WithoutResetARightClickChangesNothing) {
    slider.m_resetPos = 100;
    slider.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(slider.GetPos(), 30);
    EXPECT_TRUE(Scrolls().empty());
}

// The slider is 42 pixels wide: seven bars of six pixels, the wedge 41 pixels from x 0.
TEST_F(SliderVolWindowTest, APressThatMovesTheValueTracksAndTheReleaseEndsTheMove) {
    auto at = [&](int x) {
        POINT point{x, 5};
        slider.ClientToScreen(&point);
        return point;
    };
    // x 20 is the value 73 of 0..150.
    UsePointer(PointerAction::kLeftDown, at(20));
    EXPECT_EQ(slider.GetPos(), 73);
    EXPECT_EQ(slider.m_pointer.m_dragging, 1);
    UsePointer(PointerAction::kLeftUp, at(20));
    using Codes_t = std::vector<std::pair<WORD, int>>;
    EXPECT_EQ(Codes(Scrolls()),
              (Codes_t{{TB_THUMBTRACK, 73}, {TB_THUMBPOSITION, 73}, {TB_ENDTRACK, 73}}));
    EXPECT_EQ(slider.m_pointer.m_dragging, 0);

    // A press and release that change nothing end the move and say no more.
    parent.heard.clear();
    UsePointer(PointerAction::kLeftDown, at(20));
    UsePointer(PointerAction::kLeftUp, at(20));
    EXPECT_EQ(Codes(Scrolls()), (Codes_t{{TB_ENDTRACK, 73}}));

    // Dragged past the right end, the value stays at the end and every move is reported.
    parent.heard.clear();
    UsePointer(PointerAction::kLeftDown, at(40));
    UsePointer(PointerAction::kMove, at(60));
    UsePointer(PointerAction::kMove, at(90));
    UsePointer(PointerAction::kLeftUp, at(90));
    EXPECT_EQ(slider.GetPos(), 150);
    EXPECT_EQ(Codes(Scrolls()), (Codes_t{{TB_THUMBTRACK, 146},
                                         {TB_THUMBTRACK, 150},
                                         {TB_THUMBTRACK, 150},
                                         {TB_THUMBTRACK, 150},
                                         {TB_THUMBPOSITION, 150},
                                         {TB_ENDTRACK, 150}}));
}

// The wedge's bars rise from left to right over two meter rows: bar k covers x 6k to 6k + 4
// and reaches from row 6 - k down to row 11; the meter rows are 12 and 13.
class SliderVolPaintTest : public SliderVolWindowTest {
protected:
    static constexpr COLORREF kFill = RGB(0xF0, 0x10, 0x10);
    static constexpr COLORREF kRest = RGB(0x10, 0x10, 0xF0);
    static constexpr COLORREF kMark = RGB(0x10, 0xF0, 0x10);
    static constexpr COLORREF kMeterBack = RGB(0x20, 0x20, 0x20);
    static constexpr COLORREF kMeterLine = RGB(0xE0, 0xE0, 0xE0);

    void SetUp() override {
        SliderVolWindowTest::SetUp();
        slider.m_fillColour = kFill;
        slider.m_restColour = kRest;
        slider.m_markFillColour = kMark;
        slider.m_meterBackColour = kMeterBack;
        slider.m_meterLineColour = kMeterLine;
        slider.SetRange(0, 100, TRUE);
        slider.SetLevelRange(-60, 0, 2, TRUE);
    }
};

TEST_F(SliderVolPaintTest, TheBarsAreFilledUpToThePosition) {
    struct Case {
        int position;
        COLORREF firstBar;  // (2, 11)
        COLORREF atThumb;   // (19, 11) and (21, 11): either side of x 20
        COLORREF afterThumb;
        COLORREF lastBar;  // (38, 11)
    };
    const Case cases[] = {
        {0, kRest, kRest, kRest, kRest},
        {50, kFill, kFill, kRest, kRest},
        {100, kFill, kFill, kFill, kFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        slider.SetPos(c.position);
        const Shown shown(slider.m_hWnd);
        EXPECT_EQ(shown.At(2, 11), c.firstBar);
        EXPECT_EQ(shown.At(19, 11), c.atThumb);
        EXPECT_EQ(shown.At(21, 11), c.afterThumb);
        EXPECT_EQ(shown.At(38, 11), c.lastBar);
        // Bars rise: the first stands six rows high, the last twelve.
        EXPECT_NE(shown.At(2, 5), c.firstBar);
        EXPECT_EQ(shown.At(2, 6), c.firstBar);
        EXPECT_EQ(shown.At(38, 0), c.lastBar);
    }
    // From the mark to the position the bars take the mark's colour.
    slider.m_markEnabled = 1;
    slider.m_markPos = 25;
    slider.SetPos(75);
    const Shown marked(slider.m_hWnd);
    EXPECT_EQ(marked.At(2, 11), kFill);
    EXPECT_EQ(marked.At(14, 11), kMark);
    EXPECT_EQ(marked.At(26, 11), kMark);
    EXPECT_EQ(marked.At(32, 11), kRest);
}

TEST_F(SliderVolPaintTest, EachChannelIsOneMeterRowAsLongAsItsLevel) {
    const int levels[] = {-30, 0};
    slider.SetLevels(levels);
    {
        const Shown shown(slider.m_hWnd);
        EXPECT_EQ(shown.Count(kMeterLine, 0, 12, 42, 13), 20);
        EXPECT_EQ(shown.Count(kMeterBack, 0, 12, 42, 13), 21);
        EXPECT_EQ(shown.Count(kMeterLine, 0, 13, 42, 14), 41);
    }
    slider.SetLevels(nullptr);
    const Shown silent(slider.m_hWnd);
    EXPECT_EQ(silent.Count(kMeterLine, 0, 12, 42, 14), 0);
    EXPECT_EQ(silent.Count(kMeterBack, 0, 12, 42, 14), 82);
}

// Empty ranges cannot place anything along the wedge: the position and the levels lie at its
// start. A control narrower than one bar draws nothing.
TEST_F(SliderVolPaintTest, EmptyRangesAndANarrowControlDrawWithoutDividingByZero) {
    slider.SetRange(50, 50, TRUE);
    slider.SetLevelRange(-6, -6, 2, TRUE);
    const int levels[] = {-6, 40};
    slider.SetLevels(levels);
    const Shown empty(slider.m_hWnd);
    EXPECT_EQ(empty.At(2, 11), kRest);
    EXPECT_EQ(empty.Count(kMeterLine, 0, 12, 42, 14), 0);

    CSliderVol narrow;
    ASSERT_TRUE(narrow.Create(u"", WS_CHILD | WS_VISIBLE, RECT{100, 10, 105, 24}, &parent, 1067));
    narrow.m_restColour = kRest;
    narrow.SetLevelRange(-60, 0, 1, TRUE);
    const Shown nothing(narrow.m_hWnd);
    EXPECT_EQ(nothing.Count(kRest, 0, 0, 5, 14), 0);
}

TEST_F(SliderVolWindowTest, TheSliderIsItsOwnToolAndRelaysItsMouseMoves) {
    CToolTipCtrl tooltip;
    ASSERT_TRUE(tooltip.Create(&parent));
    slider.SetToolTip(&tooltip, u"Microphone");
    slider.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 5));
    haldor::controls::testing::TooltipState state;
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(tooltip.m_hWnd, state));
    ASSERT_EQ(state.tools.size(), 1u);
    EXPECT_EQ(state.tools[0].id, reinterpret_cast<UINT_PTR>(slider.GetHwnd()));
    EXPECT_EQ(state.tools[0].text, u"Microphone");
    ASSERT_EQ(state.relayedMessages.size(), 1u);
    EXPECT_EQ(state.relayedMessages[0].hwnd, slider.m_hWnd);
    slider.SetToolTip(&tooltip, nullptr);
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(tooltip.m_hWnd, state));
    EXPECT_TRUE(state.tools.empty());
}

}  // namespace
