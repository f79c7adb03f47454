// A report-view list with two columns and a few rows, for the list-view tests.
#pragma once

#include <string>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {

class ListViewTest : public ControlsTest {
protected:
    static constexpr UINT kListId = 1000;
    static constexpr int kFirstColumnWidth = 120;
    static constexpr int kSecondColumnWidth = 80;
    static constexpr int kListHeight = kListViewHeaderHeight + 5 * kListViewRowHeight;

    HWND CreateList(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, int rows = 3) {
        HWND list = CreateControl(WC_LISTVIEW, style, {10, 10, 310, 10 + kListHeight}, kListId);
        InsertColumn(list, 0, u"Name", kFirstColumnWidth);
        InsertColumn(list, 1, u"Kind", kSecondColumnWidth);
        for (int row = 0; row < rows; ++row) {
            std::u16string name = u"row" + std::u16string(1, static_cast<WCHAR>(u'0' + row));
            InsertRow(list, row, name, 100 + row);
            SetCellText(list, row, 1, u"kind" + std::u16string(1, static_cast<WCHAR>(u'0' + row)));
        }
        Recorder().Clear();
        return list;
    }
    static void InsertColumn(HWND list, int index, std::u16string text, int width) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text.data();
        column.cx = width;
        EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column)),
                  index);
    }
    static LRESULT InsertRow(HWND list, int row, std::u16string text, LPARAM lParam,
                             int indent = 0) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT;
        item.iItem = row;
        item.pszText = text.data();
        item.lParam = lParam;
        item.iIndent = indent;
        return SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    static void SetCellText(HWND list, int row, int subItem, std::u16string text) {
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = text.data();
        EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    }
    static std::u16string CellText(HWND list, int row, int subItem) {
        WCHAR buffer[128] = {};
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = 128;
        LRESULT length = SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return std::u16string(buffer, static_cast<std::size_t>(length));
    }
    static UINT State(HWND list, int row, UINT mask = 0xFFFF) {
        return static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, mask));
    }
    static BOOL SetState(HWND list, int row, UINT state, UINT mask) {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        return static_cast<BOOL>(
            SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item)));
    }
    static int RowCount(HWND list) {
        return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    }
    // A client point in the middle of a row's label.
    static POINT LabelPoint(HWND list, int row) {
        RECT rect{LVIR_LABEL, 0, 0, 0};
        EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)));
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static ListViewState Read(HWND list) {
        ListViewState state;
        EXPECT_TRUE(ReadListView(list, state));
        return state;
    }
};

}  // namespace haldor::controls::testing
