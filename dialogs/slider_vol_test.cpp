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
using haldor::mfc::testing::MfcTest;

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
