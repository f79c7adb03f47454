// CListCtrl: a list-view control in report view.
#pragma once

#include <memory>

#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"

class CEdit;
class CImageList;

class CListCtrl : public CWnd {
public:
    using CWnd::Create;
    CListCtrl();
    ~CListCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTVIEW, u"", style, rect, parent, id);
    }

    // Columns.
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column) { return Bool(SendMessage(LVM_DELETECOLUMN, Index(column))); }
    int GetColumnWidth(int column) const {
        return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, Index(column)));
    }
    BOOL SetColumnWidth(int column, int width) {
        return Bool(SendMessage(LVM_SETCOLUMNWIDTH, Index(column), width));
    }

    // Rows.
    int InsertItem(const LVITEMW* item) {
        return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    int InsertItem(int index, LPCWSTR text);
    int InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image,
                   LPARAM lParam);
    BOOL GetItem(LVITEMW* item) const {
        return Bool(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(const LVITEMW* item) {
        return Bool(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItemText(int index, int subItem, LPCWSTR text);
    // The text of a cell; empty for a cell out of range.
    CString GetItemText(int index, int subItem) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, Index(index), mask));
    }
    BOOL DeleteItem(int index) { return Bool(SendMessage(LVM_DELETEITEM, Index(index))); }
    BOOL DeleteAllItems() { return Bool(SendMessage(LVM_DELETEALLITEMS)); }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    int GetNextItem(int start, UINT flags) const {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, Index(start), flags));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    int FindItem(const LVFINDINFOW* find, int start = -1) const {
        return static_cast<int>(
            SendMessage(LVM_FINDITEMW, Index(start), reinterpret_cast<LPARAM>(find)));
    }
    BOOL EnsureVisible(int index, BOOL partialOk) {
        return Bool(SendMessage(LVM_ENSUREVISIBLE, Index(index), partialOk));
    }
    BOOL RedrawItems(int first, int last) {
        return Bool(SendMessage(LVM_REDRAWITEMS, Index(first), last));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }

    // Geometry and hit tests.
    BOOL GetItemRect(int index, RECT* rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int code, RECT& rect) const;
    int HitTest(LVHITTESTINFO* info) const {
        return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    int HitTest(POINT point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) {
        return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }

    // Looks.
    DWORD SetExtendedStyle(DWORD style) {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
    }
    DWORD GetExtendedStyle() const {
        return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
    }
    // Answers the handle of the list it replaces; the control does not own the list.
    HIMAGELIST SetImageList(CImageList* list, int kind);
    BOOL SetBkColor(COLORREF color) { return Bool(SendMessage(LVM_SETBKCOLOR, 0, color)); }
    BOOL SetTextColor(COLORREF color) { return Bool(SendMessage(LVM_SETTEXTCOLOR, 0, color)); }
    BOOL SetTextBkColor(COLORREF color) { return Bool(SendMessage(LVM_SETTEXTBKCOLOR, 0, color)); }

    // Label editing (the list must have the focus): the edit control, null when editing did
    // not start. An edit nobody bound is served by an object of this list.
    CEdit* EditLabel(int index);
    void CancelEditLabel() { SendMessage(LVM_CANCELEDITLABEL); }
    CEdit* GetEditControl() const;

private:
    CEdit* EditObjectFor(HWND edit) const;

    mutable std::unique_ptr<CEdit> m_labelEdit;

    static WPARAM Index(int index) { return static_cast<WPARAM>(static_cast<INT_PTR>(index)); }
    static BOOL Bool(LRESULT result) { return result != 0 ? TRUE : FALSE; }
};
