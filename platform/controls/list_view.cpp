// The list-view window: its messages, dispatched to the model's parts.
#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/list_view_control.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"

namespace haldor::controls {

ListView::ListView(HWND hwnd, const CREATESTRUCTW&) : hwnd_(hwnd) {}

ListView::~ListView() {
    // Image lists go with the control unless the owner shares them.
    if (!(StyleOf(hwnd_) & LVS_SHAREIMAGELISTS)) {
        for (HIMAGELIST list : imageLists_) {
            if (list) {
                ImageList_Destroy(list);
            }
        }
    }
}

LRESULT ListView::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
        case LVM_INSERTITEMW:
            return InsertItem(item);
        case LVM_SETITEMW:
            return SetItem(item);
        case LVM_GETITEMW:
            return GetItem(item);
        case LVM_SETITEMTEXTW:
            return SetItemText(index, item);
        case LVM_GETITEMTEXTW:
            return GetItemText(index, item);
        case LVM_SETITEMSTATE:
            return SetItemState(index, item);
        case LVM_GETITEMSTATE:
            return ValidRow(index)
                       ? rows_[static_cast<std::size_t>(index)].state & static_cast<UINT>(lParam)
                       : 0;
        case LVM_DELETEITEM:
            return DeleteItem(index);
        case LVM_DELETEALLITEMS:
            return DeleteAllItems();
        case LVM_GETITEMCOUNT:
            return static_cast<LRESULT>(rows_.size());
        case LVM_GETNEXTITEM:
            return NextItem(index, static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
        case LVM_GETSELECTEDCOUNT: {
            LRESULT count = 0;
            for (const ListViewRow& row : rows_) {
                count += (row.state & LVIS_SELECTED) ? 1 : 0;
            }
            return count;
        }
        case LVM_GETSELECTIONMARK:
            return selectionMark_;
        case LVM_SETSELECTIONMARK: {
            int previous = selectionMark_;
            selectionMark_ = static_cast<int>(lParam);
            return previous;
        }
        case LVM_FINDITEMW:
            return FindItem(index, reinterpret_cast<const LVFINDINFOW*>(lParam));
        case LVM_ENSUREVISIBLE:
            return EnsureVisible(index, lParam != 0);
        case LVM_GETTOPINDEX:
            return top_;
        case LVM_GETCOUNTPERPAGE:
            return CountPerPage();
        case LVM_GETITEMRECT:
            return GetItemRect(index, reinterpret_cast<RECT*>(lParam));
        case LVM_GETSUBITEMRECT:
            return GetSubItemRect(index, reinterpret_cast<RECT*>(lParam));
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST:
            return HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam), message == LVM_SUBITEMHITTEST);
        case LVM_REDRAWITEMS:
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_INSERTCOLUMNW:
            return InsertColumn(index, reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_SETCOLUMNW:
            return SetColumn(index, reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_GETCOLUMNW:
            return GetColumn(index, reinterpret_cast<LVCOLUMNW*>(lParam));
        case LVM_DELETECOLUMN:
            return DeleteColumn(index);
        case LVM_GETCOLUMNWIDTH:
            return (index >= 0 && index < static_cast<int>(columns_.size()))
                       ? columns_[static_cast<std::size_t>(index)].width
                       : 0;
        case LVM_SETCOLUMNWIDTH:
            return SetColumnWidth(
                index,
                static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = extendedStyle_;
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            extendedStyle_ = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
            InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return extendedStyle_;
        case LVM_SETIMAGELIST: {
            if (index < LVSIL_NORMAL || index > LVSIL_STATE) {
                return 0;
            }
            HIMAGELIST previous = imageLists_[index];
            imageLists_[index] = reinterpret_cast<HIMAGELIST>(lParam);
            UpdateScrollBar();
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(previous);
        }
        case LVM_GETIMAGELIST:
            return (index >= LVSIL_NORMAL && index <= LVSIL_STATE)
                       ? reinterpret_cast<LRESULT>(imageLists_[index])
                       : 0;
        case LVM_SETBKCOLOR:
        case LVM_SETTEXTCOLOR:
        case LVM_SETTEXTBKCOLOR:
            (message == LVM_SETBKCOLOR     ? backColor_
             : message == LVM_SETTEXTCOLOR ? textColor_
                                           : textBackColor_) = static_cast<COLORREF>(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETBKCOLOR:
            return backColor_;
        case LVM_GETTEXTCOLOR:
            return textColor_;
        case LVM_GETTEXTBKCOLOR:
            return textBackColor_;
        case LVM_EDITLABELW:
            if (index == -1) {
                EndLabelEdit(false);
                return 0;
            }
            return reinterpret_cast<LRESULT>(EditLabel(index));
        case LVM_CANCELEDITLABEL:
            EndLabelEdit(false);
            return 0;
        case LVM_GETEDITCONTROL:
            return reinterpret_cast<LRESULT>(labelEdit_);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ButtonDown(PointFromLParam(lParam), wParam, message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(PointFromLParam(lParam));
            return 0;
        case WM_LBUTTONUP:
            ButtonUp(PointFromLParam(lParam));
            return 0;
        case WM_RBUTTONDOWN:
            RightButtonDown(PointFromLParam(lParam));
            return 0;
        case WM_RBUTTONUP:
            RightButtonUp(PointFromLParam(lParam));
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != hwnd) {
                pressing_ = false;
            }
            return 0;
        case WM_KEYDOWN:
            KeyDown(wParam);
            return 0;
        case WM_VSCROLL:
            Scroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
            return 0;
        case WM_MOUSEWHEEL: {
            constexpr int kRowsPerNotch = 3;
            const int delta = static_cast<SHORT>(HIWORD(wParam));
            SetTop(top_ - delta / WHEEL_DELTA * kRowsPerNotch);
            return 0;
        }
        case WM_SIZE:
            SetTop(top_);
            UpdateScrollBar();
            return 0;
        case WM_SETFOCUS: {
            NMHDR header{};
            Notify(header, NM_SETFOCUS);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_KILLFOCUS: {
            NMHDR header{};
            Notify(header, NM_KILLFOCUS);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_DESTROY:
            // The edit goes with its parent; nothing is told about a label left unfinished.
            labelEdit_ = nullptr;
            editRow_ = -1;
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void ListView::Read(testing::ListViewState& state) const {
    state = {};
    for (const ListViewColumn& column : columns_) {
        state.columns.push_back({column.text, column.width, column.format});
    }
    for (const ListViewRow& row : rows_) {
        testing::ListViewRowState read;
        for (const ListViewCell& cell : row.cells) {
            read.texts.push_back(cell.text);
            read.textCallback.push_back(cell.textCallback);
        }
        read.lParam = row.lParam;
        read.image = row.image;
        read.indent = row.indent;
        read.state = row.state;
        state.rows.push_back(std::move(read));
    }
    state.topIndex = top_;
    state.editingRow = editRow_;
    state.labelEdit = labelEdit_;
    state.extendedStyle = extendedStyle_;
    state.painted = painted_;
}

LRESULT ListViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<ListView>(hwnd, message, wParam, lParam);
}

namespace testing {

bool ReadListView(HWND listView, ListViewState& state) {
    return ReadModelState<ListView>(listView, WC_LISTVIEW, state);
}

}  // namespace testing
}  // namespace haldor::controls
