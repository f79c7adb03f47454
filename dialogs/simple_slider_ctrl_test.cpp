#include "dialogs/simple_slider_ctrl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "platform/controls/trackbar_messages.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/ui/ui_testing.h"

namespace {

using dialogs_testing::Heard;
using dialogs_testing::RecordingParent;
using dialogs_testing::UsePointer;
using haldor::mfc::testing::MfcTest;
using haldor::ui::testing::PointerAction;
using ScrollCodes = std::vector<std::pair<WORD, int>>;

// A slider of 0..200 whose channel runs 200 pixels along it, from 8 to 208.
class SimpleSliderTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.Make());
    }
    void Make(DWORD style) {
        const RECT rect = style & TBS_VERT ? RECT{10, 10, 40, 226} : RECT{10, 10, 226, 40};
        ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | style, rect, &parent, 1034));
        slider.SetRange(0, 200, FALSE);
    }
    POINT Along(int offset) const {
        POINT point = slider.GetStyle() & TBS_VERT ? POINT{15, offset} : POINT{offset, 15};
        slider.ClientToScreen(&point);
        return point;
    }
    ScrollCodes Scrolls() {
        haldor::ui::testing::PumpUntilIdle();
        ScrollCodes codes;
        for (const Heard& heard : parent.Of(WM_HSCROLL)) {
            EXPECT_EQ(heard.lParam, reinterpret_cast<LPARAM>(slider.m_hWnd));
            codes.emplace_back(LOWORD(heard.wParam), HIWORD(heard.wParam));
        }
        parent.heard.clear();
        return codes;
    }

    RecordingParent parent;
    CSimpleSliderCtrl slider;
};

// The value jumps to the pointer, follows it, and upright sliders report as level ones do.
TEST_F(SimpleSliderTest, TheValueFollowsThePointerAndEveryChangeIsAHorizontalScroll) {
    for (const DWORD style : {DWORD{0}, DWORD{TBS_VERT}}) {
        SCOPED_TRACE(style);
        if (slider.m_hWnd != nullptr) {
            slider.DestroyWindow();
        }
        Make(style);
        Scrolls();
        UsePointer(PointerAction::kLeftDown, Along(108));
        EXPECT_EQ(slider.GetPos(), 100);
        UsePointer(PointerAction::kMove, Along(58));
        UsePointer(PointerAction::kMove, Along(58));  // no change: nothing said
        UsePointer(PointerAction::kLeftUp, Along(58));
        EXPECT_EQ(slider.GetPos(), 50);
        EXPECT_EQ(Scrolls(), (ScrollCodes{{TB_THUMBTRACK, 100},
                                          {TB_THUMBTRACK, 50},
                                          {TB_THUMBPOSITION, 50},
                                          {TB_ENDTRACK, 50}}));
        // Pressed and let go where the value already is: only the end.
        UsePointer(PointerAction::kLeftDown, Along(58));
        UsePointer(PointerAction::kLeftUp, Along(58));
        EXPECT_EQ(Scrolls(), (ScrollCodes{{TB_ENDTRACK, 50}}));
    }
}

TEST_F(SimpleSliderTest, ARightClickResetsWhenAskedAndEndsNoDrag) {
    Make(0);
    slider.SetPos(120);
    slider.m_resetPos = 40;
    UsePointer(PointerAction::kRightDown, Along(20));
    UsePointer(PointerAction::kRightUp, Along(20));
    EXPECT_EQ(slider.GetPos(), 120);
    EXPECT_TRUE(Scrolls().empty());
    slider.m_resetOnRightClick = 1;
    UsePointer(PointerAction::kRightDown, Along(20));
    UsePointer(PointerAction::kRightUp, Along(20));
    EXPECT_EQ(slider.GetPos(), 40);
    EXPECT_EQ(Scrolls(), (ScrollCodes{{TB_THUMBTRACK, 40}, {TB_THUMBPOSITION, 40}}));
}

}  // namespace
