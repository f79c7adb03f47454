#include <gtest/gtest.h>

#include "platform/controls/list_view_test_support.h"

namespace haldor::controls::testing {
namespace {

TEST_F(ListViewTest, InsertedRowsKeepTextsParamsAndIndent) {
    HWND list = CreateList(LVS_REPORT, 0);
    EXPECT_EQ(InsertRow(list, 0, u"b", 2), 0);
    EXPECT_EQ(InsertRow(list, 0, u"a", 1), 0);
    EXPECT_EQ(InsertRow(list, 99, u"c", 3, 1), 2) << "a position past the end appends";
    SetCellText(list, 2, 1, u"third");

    EXPECT_EQ(RowCount(list), 3);
    EXPECT_EQ(CellText(list, 0, 0), u"a");
    EXPECT_EQ(CellText(list, 2, 1), u"third");
    EXPECT_EQ(CellText(list, 1, 1), u"");
    LVITEMW item{};
    item.mask = LVIF_PARAM | LVIF_INDENT;
    item.iItem = 2;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 3);
    EXPECT_EQ(item.iIndent, 1);

    // Each insertion was announced with its final position.
    std::vector<int> inserted;
    for (const ParentMessage& entry : Recorder().Of(WM_NOTIFY)) {
        if (entry.code == LVN_INSERTITEM) {
            inserted.push_back(entry.item);
        }
    }
    EXPECT_EQ(inserted, (std::vector<int>{0, 0, 2}));

    ListViewState state = Read(list);
    ASSERT_EQ(state.rows.size(), 3u);
    EXPECT_EQ(state.rows[1].lParam, 2);
    EXPECT_EQ(state.columns.size(), 2u);
    EXPECT_EQ(state.columns[0].text, u"Name");
    EXPECT_EQ(state.columns[1].width, kSecondColumnWidth);
}

TEST_F(ListViewTest, SortedListsInsertInTextOrder) {
    HWND list = CreateList(LVS_REPORT | LVS_SORTASCENDING, 0);
    InsertRow(list, 0, u"pear", 1);
    InsertRow(list, 0, u"Apple", 2);
    EXPECT_EQ(InsertRow(list, 0, u"zebra", 3), 2);
    EXPECT_EQ(CellText(list, 0, 0), u"Apple");
    EXPECT_EQ(CellText(list, 1, 0), u"pear");
}

TEST_F(ListViewTest, BadArgumentsAnswerFailure) {
    HWND list = CreateList();
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = -1;
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    };
    LVITEMW subItemInsert{};
    subItemInsert.iSubItem = 1;
    LVITEMW outOfRange{};
    outOfRange.mask = LVIF_PARAM;
    outOfRange.iItem = 3;
    RECT rect{};
    const Case cases[] = {
        {LVM_INSERTITEMW, 0, 0, -1},
        {LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item), -1},
        {LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&subItemInsert), -1},
        {LVM_SETITEMW, 0, 0, FALSE},
        {LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&outOfRange), FALSE},
        {LVM_GETITEMW, 0, 0, FALSE},
        {LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&outOfRange), FALSE},
        {LVM_DELETEITEM, 3, 0, FALSE},
        {LVM_DELETEITEM, static_cast<WPARAM>(-1), 0, FALSE},
        {LVM_SETITEMSTATE, 7, reinterpret_cast<LPARAM>(&item), FALSE},
        {LVM_SETITEMSTATE, 0, 0, FALSE},
        {LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rect), FALSE},
        {LVM_GETITEMRECT, 0, 0, FALSE},
        {LVM_ENSUREVISIBLE, 9, FALSE, FALSE},
        {LVM_FINDITEMW, static_cast<WPARAM>(-1), 0, -1},
        {LVM_HITTEST, 0, 0, -1},
        {LVM_GETITEMTEXTW, 0, 0, 0},
        {LVM_INSERTCOLUMNW, 0, 0, -1},
        {LVM_GETCOLUMNW, 5, reinterpret_cast<LPARAM>(&rect), FALSE},
        {LVM_DELETECOLUMN, 5, 0, FALSE},
        {LVM_SETIMAGELIST, 7, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(list, c.message, c.wParam, c.lParam), c.expected)
            << std::hex << c.message;
    }
    EXPECT_EQ(RowCount(list), 3);
}

TEST_F(ListViewTest, GetItemCopiesTextWithinTheBuffer) {
    HWND list = CreateList();
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = 1;
    item.pszText = buffer;
    item.cchTextMax = 3;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buffer), u"ro");
    EXPECT_EQ(buffer[3], u'x');
}

TEST_F(ListViewTest, CallbackTextsAndImagesComeFromTheOwner) {
    HWND list = CreateList(LVS_REPORT, 0);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = 77;
    ASSERT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    Recorder().Clear();
    static const char16_t kOwnerText[] = u"from owner";
    Recorder().notifyAnswer = [](NMHDR* header) -> LRESULT {
        if (header->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
            if (info->item.mask & LVIF_TEXT) {
                info->item.pszText = const_cast<LPWSTR>(kOwnerText);
            }
            if (info->item.mask & LVIF_IMAGE) {
                info->item.iImage = static_cast<int>(info->item.lParam) + info->item.iSubItem;
            }
        }
        return 0;
    };
    EXPECT_EQ(CellText(list, 0, 0), u"from owner");
    LVITEMW read{};
    read.mask = LVIF_IMAGE;
    read.iItem = 0;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
    EXPECT_EQ(read.iImage, 77);
    auto requests = Recorder().Of(WM_NOTIFY);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, LVN_GETDISPINFOW);
    EXPECT_EQ(requests[0].lParam, 77);
    EXPECT_TRUE(Read(list).rows[0].textCallback[0]);
}

TEST_F(ListViewTest, StateChangesNotifyOldAndNewState) {
    HWND list = CreateList();
    ASSERT_TRUE(SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED));
    ASSERT_TRUE(SetState(list, 1, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK));
    ASSERT_TRUE(SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED));  // no change, no notice

    auto notices = Recorder().Of(WM_NOTIFY);
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0].code, LVN_ITEMCHANGING);
    EXPECT_EQ(notices[1].code, LVN_ITEMCHANGED);
    EXPECT_EQ(notices[1].item, 1);
    EXPECT_EQ(notices[1].oldState, 0u);
    EXPECT_EQ(notices[1].newState, LVIS_SELECTED);
    EXPECT_EQ(notices[1].changed, LVIF_STATE);
    EXPECT_EQ(notices[1].lParam, 101);
    EXPECT_EQ(notices[3].oldState, LVIS_SELECTED);
    EXPECT_EQ(notices[3].newState, LVIS_SELECTED | INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(State(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
}

TEST_F(ListViewTest, OwnerCanRefuseAStateChange) {
    HWND list = CreateList();
    Recorder().notifyAnswer = [](NMHDR* header) -> LRESULT {
        return header->code == LVN_ITEMCHANGING ? TRUE : 0;
    };
    EXPECT_FALSE(SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(State(list, 0), 0u);
    EXPECT_TRUE(Recorder().Of(WM_NOTIFY).size() == 1u);
}

TEST_F(ListViewTest, OneFocusedRowAndSingleSelection) {
    HWND single = CreateList(LVS_REPORT | LVS_SINGLESEL);
    SetState(single, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetState(single, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(State(single, 0), 0u);
    EXPECT_EQ(State(single, 2), LVIS_SELECTED | LVIS_FOCUSED);

    HWND multiple = CreateList();
    SetState(multiple, -1, LVIS_SELECTED, LVIS_SELECTED);  // every row
    EXPECT_EQ(SendMessageW(multiple, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(multiple, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
    EXPECT_EQ(SendMessageW(multiple, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 1);
    SetState(multiple, 1, 0, LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(multiple, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessageW(multiple, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
    EXPECT_EQ(SendMessageW(multiple, LVM_GETNEXTITEM, 2, LVNI_ABOVE | LVNI_SELECTED), 0);
    EXPECT_EQ(SendMessageW(multiple, LVM_GETNEXTITEM, 0, LVNI_ALL), 1);
}

TEST_F(ListViewTest, SetItemChangesFieldsAndNotifiesWhatChanged) {
    HWND list = CreateList();
    std::u16string text = u"renamed";
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT;
    item.iItem = 2;
    item.pszText = text.data();
    item.lParam = 555;
    item.iIndent = 2;
    ASSERT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(CellText(list, 2, 0), u"renamed");
    ListViewState state = Read(list);
    EXPECT_EQ(state.rows[2].lParam, 555);
    EXPECT_EQ(state.rows[2].indent, 2);
    auto notices = Recorder().Of(WM_NOTIFY);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].code, LVN_ITEMCHANGED);
    EXPECT_EQ(notices[1].changed, LVIF_TEXT | LVIF_PARAM | LVIF_INDENT);
}

TEST_F(ListViewTest, FindByParamAndText) {
    HWND list = CreateList();
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = 102;
    EXPECT_EQ(
        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)),
        2);
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, 2, reinterpret_cast<LPARAM>(&find)), -1)
        << "the search starts after the given row";
    find.flags |= LVFI_WRAP;
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, 2, reinterpret_cast<LPARAM>(&find)), 2);
    find.flags = LVFI_STRING;
    find.psz = u"ROW1";
    EXPECT_EQ(
        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)),
        1);
    find.flags = LVFI_STRING;
    find.psz = nullptr;
    EXPECT_EQ(
        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)),
        -1);
}

TEST_F(ListViewTest, DeletingRowsNotifiesAndKeepsTheRest) {
    HWND list = CreateList();
    ASSERT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
    EXPECT_EQ(RowCount(list), 2);
    EXPECT_EQ(CellText(list, 1, 0), u"row2");
    auto notices = Recorder().Of(WM_NOTIFY);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, LVN_DELETEITEM);
    EXPECT_EQ(notices[0].lParam, 101);

    Recorder().Clear();
    ASSERT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(RowCount(list), 0);
    EXPECT_EQ(Recorder().NotifyCodes(),
              (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));

    // An owner answering TRUE to LVN_DELETEALLITEMS hears of no single row.
    HWND other = CreateList();
    Recorder().notifyAnswer = [](NMHDR* header) -> LRESULT {
        return header->code == LVN_DELETEALLITEMS;
    };
    SendMessageW(other, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(Recorder().NotifyCodes(), std::vector<UINT>{LVN_DELETEALLITEMS});
}

TEST_F(ListViewTest, ColumnsCanBeReadChangedAndDeleted) {
    HWND list = CreateList();
    WCHAR buffer[16];
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = buffer;
    column.cchTextMax = 16;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(std::u16string(buffer), u"Kind");
    EXPECT_EQ(column.cx, kSecondColumnWidth);
    ASSERT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 50));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 50);
    // The last column can fill the rest of the list.
    ASSERT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 300 - kFirstColumnWidth);
    ASSERT_TRUE(SendMessageW(list, LVM_DELETECOLUMN, 1, 0));
    EXPECT_EQ(Read(list).columns.size(), 1u);
}

TEST_F(ListViewTest, ExtendedStylesUseTheMask) {
    HWND list = CreateList();
    EXPECT_EQ(
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP),
        0);
    EXPECT_EQ(SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, 0),
              LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
}

TEST_F(ListViewTest, CheckBoxesGiveNewRowsTheUncheckedImage) {
    HWND list = CreateList(LVS_REPORT, 0);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    InsertRow(list, 0, u"a", 1);
    EXPECT_EQ(State(list, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

TEST_F(ListViewTest, ImageListsAreKeptAndSetTheRowHeight) {
    HWND list = CreateList();
    HIMAGELIST small = ImageList_Create(16, 24, ILC_COLOR32, 1, 1);
    EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small)),
              0);
    EXPECT_EQ(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0),
              reinterpret_cast<LRESULT>(small));
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.bottom - row.top, 25);
    EXPECT_EQ(row.top, kListViewHeaderHeight + 25);
    RECT icon{LVIR_ICON, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&icon));
    EXPECT_EQ(icon.right - icon.left, 16);
    // Without LVS_SHAREIMAGELISTS the list destroys its image lists with itself.
    DestroyWindow(list);
    EXPECT_EQ(ImageList_GetImageCount(small), 0);
    EXPECT_FALSE(ImageList_Destroy(small));
}

}  // namespace
}  // namespace haldor::controls::testing
