#include <gtest/gtest.h>

#include <algorithm>

#include "platform/controls/list_view_test_support.h"

namespace haldor::controls::testing {
namespace {

using ui::testing::PointerAction;

std::vector<ParentMessage> Notices(UINT code) {
    std::vector<ParentMessage> matching;
    for (const ParentMessage& entry : ParentRecorder::Get().Of(WM_NOTIFY)) {
        if (entry.code == code) {
            matching.push_back(entry);
        }
    }
    return matching;
}

TEST_F(ListViewTest, ClickingARowSelectsItAndSendsClick) {
    HWND list = CreateList();
    Click(list, LabelPoint(list, 1));

    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(State(list, 1), LVIS_SELECTED | LVIS_FOCUSED);
    auto changed = Notices(LVN_ITEMCHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].item, 1);
    EXPECT_EQ(changed[0].newState, LVIS_SELECTED | LVIS_FOCUSED);
    auto clicks = Notices(NM_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, 1);
    EXPECT_EQ(clicks[0].subItem, 0);
    // The click comes once the button is up, after the selection changed.
    auto codes = Recorder().NotifyCodes();
    auto click = std::find(codes.begin(), codes.end(), NM_CLICK);
    auto change = std::find(codes.begin(), codes.end(), LVN_ITEMCHANGED);
    EXPECT_LT(change, click);

    // Another row takes the selection and the focus.
    Recorder().Clear();
    Click(list, LabelPoint(list, 2));
    EXPECT_EQ(State(list, 1), 0u);
    EXPECT_EQ(State(list, 2), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListViewTest, ControlAndShiftClicksExtendTheSelection) {
    HWND list = CreateList(LVS_REPORT, 5);
    Click(list, LabelPoint(list, 1));
    ui::testing::InjectKey(VK_SHIFT, true);
    Click(list, LabelPoint(list, 3));
    ui::testing::InjectKey(VK_SHIFT, false);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    ui::testing::InjectKey(VK_CONTROL, true);
    Click(list, LabelPoint(list, 2));
    ui::testing::InjectKey(VK_CONTROL, false);
    ui::testing::PumpUntilIdle();
    EXPECT_EQ(State(list, 2, LVIS_SELECTED), 0u);
    EXPECT_EQ(State(list, 1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(State(list, 3, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(ListViewTest, ClickBelowTheRowsClearsTheSelection) {
    HWND list = CreateList();
    SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
    Recorder().Clear();
    Click(list, {5, kListViewHeaderHeight + 4 * kListViewRowHeight});
    EXPECT_EQ(State(list, 0, LVIS_SELECTED), 0u);
    auto clicks = Notices(NM_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, -1);
}

TEST_F(ListViewTest, RightClickAndDoubleClickNotify) {
    HWND list = CreateList();
    POINT point = LabelPoint(list, 2);
    Pointer(list, PointerAction::kRightDown, point);
    Pointer(list, PointerAction::kRightUp, point);
    auto right = Notices(NM_RCLICK);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].item, 2);
    EXPECT_EQ(State(list, 2, LVIS_SELECTED), LVIS_SELECTED);

    POINT screen = ToScreen(list, LabelPoint(list, 0));
    ScreenToClient(list, &screen);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    auto doubles = Notices(NM_DBLCLK);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0].item, 0);
}

TEST_F(ListViewTest, DraggingARowBeginsADragInsteadOfAClick) {
    HWND list = CreateList();
    POINT start = LabelPoint(list, 1);
    Pointer(list, PointerAction::kLeftDown, start);
    Pointer(list, PointerAction::kMove, {start.x + 2, start.y + 1});
    EXPECT_TRUE(Notices(LVN_BEGINDRAG).empty()) << "small moves are no drag";
    Pointer(list, PointerAction::kMove, {start.x + 10, start.y + 20});
    Pointer(list, PointerAction::kLeftUp, {start.x + 10, start.y + 20});
    auto drags = Notices(LVN_BEGINDRAG);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].item, 1);
    EXPECT_EQ(drags[0].lParam, 101);
    EXPECT_TRUE(Notices(NM_CLICK).empty());
}

TEST_F(ListViewTest, KeysMoveTheSelectionAfterTellingTheOwner) {
    HWND list = CreateList(LVS_REPORT, 8);
    SetFocus(list);
    Click(list, LabelPoint(list, 0));
    Recorder().Clear();
    PressKey(VK_DOWN);
    EXPECT_EQ(State(list, 1), LVIS_SELECTED | LVIS_FOCUSED);
    auto codes = Recorder().NotifyCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), LVN_KEYDOWN);
    EXPECT_EQ(Notices(LVN_KEYDOWN)[0].key, VK_DOWN);

    PressKey(VK_END);
    EXPECT_EQ(State(list, 7, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3) << "the last row scrolled into view";
    PressKey(VK_HOME);
    EXPECT_EQ(State(list, 0, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    // Keys the list does not use still reach the owner.
    Recorder().Clear();
    PressKey(VK_DELETE);
    EXPECT_EQ(Recorder().NotifyCodes(), std::vector<UINT>{LVN_KEYDOWN});
}

TEST_F(ListViewTest, CheckBoxesToggleByClickAndSpace) {
    HWND list = CreateList(LVS_REPORT, 0);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    HIMAGELIST state = ImageList_Create(16, 16, ILC_COLOR32, 2, 1);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(state));
    InsertRow(list, 0, u"a", 1);
    InsertRow(list, 1, u"b", 2);
    Recorder().Clear();

    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds));
    Click(list, {4, bounds.top + 3});
    EXPECT_EQ(State(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    auto changed = Notices(LVN_ITEMCHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].oldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changed[0].newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));

    SetState(list, 1, LVIS_FOCUSED, LVIS_FOCUSED);
    PressKey(VK_SPACE);
    EXPECT_EQ(State(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

TEST_F(ListViewTest, FocusChangesNotify) {
    HWND list = CreateList();
    HWND other = CreateControl(WC_BUTTON, BS_PUSHBUTTON, {400, 10, 450, 30}, 5);
    SetFocus(list);
    SetFocus(other);
    EXPECT_EQ(Recorder().NotifyCodes(), (std::vector<UINT>{NM_SETFOCUS, NM_KILLFOCUS}));
}

TEST_F(ListViewTest, OwnerMayDestroyTheListFromANotification) {
    for (UINT code : {LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}) {
        HWND list = CreateList();
        Recorder().notifyAnswer = [code](NMHDR* header) -> LRESULT {
            if (header->code == code) {
                DestroyWindow(header->hwndFrom);
            }
            return 0;
        };
        Click(list, LabelPoint(list, 1));
        EXPECT_FALSE(IsWindow(list)) << code;
        Recorder().Clear();
    }
}

}  // namespace
}  // namespace haldor::controls::testing
