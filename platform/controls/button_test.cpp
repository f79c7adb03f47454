#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {
namespace {

using ui::testing::PointerAction;

class ButtonTest : public ControlsTest {};

TEST_F(ButtonTest, InjectedClickInsideSendsClicked) {
    HWND button = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {10, 10, 90, 40}, 7, u"OK");
    Click(button, {5, 5});

    auto commands = Recorder().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].code, BN_CLICKED);
    EXPECT_EQ(commands[0].id, 7u);
    EXPECT_EQ(commands[0].control, button);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, ReleaseOutsideCancelsAndMovingBackInRestoresThePush) {
    HWND button = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {10, 10, 90, 40}, 7);
    Pointer(button, PointerAction::kLeftDown, {5, 5});
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);

    Pointer(button, PointerAction::kMove, {200, 5});
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    Pointer(button, PointerAction::kMove, {6, 6});
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    Pointer(button, PointerAction::kMove, {200, 5});
    Pointer(button, PointerAction::kLeftUp, {200, 5});

    EXPECT_TRUE(Recorder().Of(WM_COMMAND).empty());
    ButtonState state;
    ASSERT_TRUE(ReadButton(button, state));
    EXPECT_FALSE(state.pushed);
}

TEST_F(ButtonTest, AutoKindsChangeTheirCheckBeforeNotifying) {
    struct Case {
        DWORD style;
        std::vector<LRESULT> checksAfterClicks;
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
        {BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Recorder().Clear();
        HWND button = CreateControl(WC_BUTTON, c.style, {10, 10, 90, 40}, 3);
        for (LRESULT expected : c.checksAfterClicks) {
            Click(button, {1, 1});
            EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), expected);
        }
        EXPECT_EQ(Recorder().CommandCodes(), std::vector<UINT>(3, BN_CLICKED));
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, SetCheckKeepsTheValueOnlyForKindsWithACheck) {
    HWND check = CreateControl(WC_BUTTON, BS_3STATE, {0, 0, 50, 20}, 1);
    HWND push = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {0, 30, 50, 50}, 2);
    SendMessageW(check, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(Recorder().Of(WM_COMMAND).empty()) << "BM_SETCHECK notifies nobody";
}

TEST_F(ButtonTest, AutoRadioButtonsUncheckTheirGroupOnly) {
    HWND first = CreateControl(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, {0, 0, 50, 20}, 1);
    HWND second = CreateControl(WC_BUTTON, BS_AUTORADIOBUTTON, {0, 20, 50, 40}, 2);
    HWND third = CreateControl(WC_BUTTON, BS_AUTORADIOBUTTON, {0, 40, 50, 60}, 3);
    HWND otherGroup = CreateControl(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, {0, 60, 50, 80}, 4);
    SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(otherGroup, BM_SETCHECK, BST_CHECKED, 0);

    Click(third, {2, 2});

    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(third, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(otherGroup, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, ClickMessageAndSpaceKeyClickToo) {
    HWND button = CreateControl(WC_BUTTON, BS_AUTOCHECKBOX, {10, 10, 90, 40}, 9);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_CHECKED);

    SetFocus(button);
    PressKey(VK_SPACE);
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Recorder().CommandCodes(), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(ButtonTest, DisabledButtonTakesNoClick) {
    HWND button = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {10, 10, 90, 40}, 9);
    EnableWindow(button, FALSE);
    Click(button, {5, 5});
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Recorder().Of(WM_COMMAND).empty());
}

TEST_F(ButtonTest, SetStateShowsPushedWithoutClicking) {
    HWND button = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {10, 10, 90, 40}, 9);
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0), BST_PUSHED);
    SendMessageW(button, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0), 0);
    EXPECT_TRUE(Recorder().Of(WM_COMMAND).empty());
}

TEST_F(ButtonTest, OwnerDrawButtonDrawsPressAndReleaseWithItsStates) {
    HWND button = CreateControl(WC_BUTTON, BS_OWNERDRAW, {10, 10, 90, 40}, 12);
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    ui::testing::PumpUntilIdle();
    TakeOwnerDrawCalls();
    Recorder().Clear();

    Click(button, {3, 3});

    auto draws = TakeOwnerDrawCalls();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].controlType, ODT_BUTTON);
    EXPECT_EQ(draws[0].controlId, 12u);
    EXPECT_EQ(draws[0].action, static_cast<UINT>(ODA_SELECT));
    EXPECT_EQ(draws[0].state & (ODS_SELECTED | ODS_CHECKED | ODS_FOCUS),
              ODS_SELECTED | ODS_CHECKED | ODS_FOCUS);
    EXPECT_EQ(draws[0].rect.right, 80);
    EXPECT_EQ(draws[0].rect.bottom, 30);
    EXPECT_EQ(draws[1].state & ODS_SELECTED, 0u);
    // The parent received the same calls as WM_DRAWITEM, then the click.
    auto parentDraws = Recorder().Of(WM_DRAWITEM);
    ASSERT_GE(parentDraws.size(), 2u);
    EXPECT_EQ(parentDraws[0].code & ODS_SELECTED, ODS_SELECTED);
    EXPECT_EQ(Recorder().CommandCodes(), std::vector<UINT>{BN_CLICKED});
}

TEST_F(ButtonTest, OwnerDrawPaintReportsDisabled) {
    HWND button = CreateControl(WC_BUTTON, BS_OWNERDRAW, {10, 10, 90, 40}, 12);
    ui::testing::PumpUntilIdle();
    EnableWindow(button, FALSE);
    TakeOwnerDrawCalls();
    InvalidateRect(button, nullptr, TRUE);
    ui::testing::PumpUntilIdle();
    auto draws = TakeOwnerDrawCalls();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].action, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(draws[0].state & ODS_DISABLED, ODS_DISABLED);
}

TEST_F(ButtonTest, DoubleClickNotifiesOwnerDrawButDoublesAsAPressOnPushButtons) {
    HWND push = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {10, 10, 90, 40}, 1);
    HWND drawn = CreateControl(WC_BUTTON, BS_OWNERDRAW, {10, 50, 90, 80}, 2);
    for (HWND button : {push, drawn}) {
        SendMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
        SendMessageW(button, WM_LBUTTONUP, 0, 0);
    }
    auto commands = Recorder().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].control, push);
    EXPECT_EQ(commands[0].code, BN_CLICKED);
    EXPECT_EQ(commands[1].control, drawn);
    EXPECT_EQ(commands[1].code, BN_DOUBLECLICKED);
}

TEST_F(ButtonTest, PaintAsksTheParentForColours) {
    HWND push = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {0, 0, 50, 20}, 1);
    HWND check = CreateControl(WC_BUTTON, BS_CHECKBOX, {0, 30, 50, 50}, 2);
    InvalidateRect(push, nullptr, TRUE);
    InvalidateRect(check, nullptr, TRUE);
    ui::testing::PumpUntilIdle();
    auto requests = TakeColourRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].control, push);
    EXPECT_EQ(requests[0].message, WM_CTLCOLORBTN);
    EXPECT_EQ(requests[1].control, check);
    EXPECT_EQ(requests[1].message, WM_CTLCOLORSTATIC);
}

TEST_F(ButtonTest, ReadBackRefusesOtherWindows) {
    ButtonState state;
    EXPECT_FALSE(ReadButton(parent_, state));
    EXPECT_FALSE(ReadButton(nullptr, state));
}

TEST_F(ButtonTest, DialogButtonsAreCheckedById) {
    HWND box = CreateControl(WC_BUTTON, BS_3STATE, {10, 10, 90, 40}, 12);
    EXPECT_TRUE(CheckDlgButton(parent_, 12, BST_INDETERMINATE));
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(IsDlgButtonChecked(parent_, 12), static_cast<UINT>(BST_INDETERMINATE));
    EXPECT_FALSE(CheckDlgButton(parent_, 13, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(parent_, 13), static_cast<UINT>(BST_UNCHECKED));
}

}  // namespace
}  // namespace haldor::controls::testing
