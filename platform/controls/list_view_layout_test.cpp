#include <gtest/gtest.h>

#include "platform/controls/list_view_test_support.h"

namespace haldor::controls::testing {
namespace {

TEST_F(ListViewTest, ItemRectanglesFollowTheRowHeightAndIndent) {
    HWND list = CreateList(LVS_REPORT, 0);
    InsertRow(list, 0, u"head", 1);
    InsertRow(list, 1, u"child", 2, 1);
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds)));
    EXPECT_EQ(bounds.top, kListViewHeaderHeight + kListViewRowHeight);
    EXPECT_EQ(bounds.bottom, kListViewHeaderHeight + 2 * kListViewRowHeight);
    EXPECT_EQ(bounds.right, kFirstColumnWidth + kSecondColumnWidth);
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    EXPECT_EQ(label.left, 16) << "one indent step";
    EXPECT_EQ(label.right, kFirstColumnWidth);
    RECT sub{LVIR_BOUNDS, 1, 0, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(sub.left, kFirstColumnWidth);
    EXPECT_EQ(sub.right, kFirstColumnWidth + kSecondColumnWidth);
}

TEST_F(ListViewTest, HitTestsByRowHeight) {
    HWND list = CreateList();
    const int rowTop = kListViewHeaderHeight;
    struct Case {
        POINT point;
        int item;
        UINT flags;
        int subItem;  // for LVM_SUBITEMHITTEST
    };
    const Case cases[] = {
        {{5, rowTop}, 0, LVHT_ONITEMLABEL, 0},
        {{5, rowTop + kListViewRowHeight - 1}, 0, LVHT_ONITEMLABEL, 0},
        {{5, rowTop + kListViewRowHeight}, 1, LVHT_ONITEMLABEL, 0},
        {{5, rowTop + 2 * kListViewRowHeight + 3}, 2, LVHT_ONITEMLABEL, 0},
        {{5, rowTop + 3 * kListViewRowHeight + 1}, -1, LVHT_NOWHERE, 0},  // below the rows
        {{5, 3}, -1, LVHT_NOWHERE, 0},                                    // on the header
        {{kFirstColumnWidth + 5, rowTop + 1}, -1, LVHT_NOWHERE, 1},       // a sub-item
        {{5, -4}, -1, LVHT_ABOVE, -1},
        {{5, kListHeight + 4}, -1, LVHT_BELOW, -1},
        {{-3, rowTop}, -1, LVHT_TOLEFT, -1},
        {{400, rowTop}, -1, LVHT_TORIGHT, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        LVHITTESTINFO hit{};
        hit.pt = c.point;
        EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item);
        EXPECT_EQ(hit.iItem, c.item);
        EXPECT_EQ(hit.flags, c.flags);
    }
    // Sub-item hit tests find the row in any column.
    LVHITTESTINFO hit{};
    hit.pt = {kFirstColumnWidth + 5, rowTop + kListViewRowHeight + 1};
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 1);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
    // With whole rows selecting, the plain hit test takes sub-items too.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    hit = {};
    hit.pt = {kFirstColumnWidth + 5, rowTop + 1};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
}

TEST_F(ListViewTest, HitTestFindsStateImageAndIcon) {
    HWND list = CreateList();
    HIMAGELIST state = ImageList_Create(16, 16, ILC_COLOR32, 2, 1);
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32, 2, 1);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(state));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    const int rowHeight = 17;  // the 16-pixel images give 17
    const int y = kListViewHeaderHeight + rowHeight + 5;
    struct Case {
        int x;
        UINT flags;
    };
    for (const Case& c :
         {Case{3, LVHT_ONITEMSTATEICON}, Case{20, LVHT_ONITEMICON}, Case{40, LVHT_ONITEMLABEL}}) {
        LVHITTESTINFO hit{};
        hit.pt = {c.x, y};
        EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
        EXPECT_EQ(hit.flags, c.flags) << c.x;
    }
}

TEST_F(ListViewTest, EnsureVisibleScrollsWholeRows) {
    HWND list = CreateList(LVS_REPORT, 12);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 5);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    ASSERT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 9, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 5);
    ASSERT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 6, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 5) << "already visible";
    ASSERT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 2, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);

    // Hit tests and rectangles follow the scroll.
    LVHITTESTINFO hit{};
    hit.pt = {5, kListViewHeaderHeight + 1};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    RECT above{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&above));
    EXPECT_EQ(above.top, kListViewHeaderHeight - 2 * kListViewRowHeight);

    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 11);
    EXPECT_EQ(info.nPage, 5u);
    EXPECT_EQ(info.nPos, 2);

    SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 7);
}

}  // namespace
}  // namespace haldor::controls::testing
