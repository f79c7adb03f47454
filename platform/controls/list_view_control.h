// The list-view control's model and behaviour, split over the list_view_*.cpp files by
// concern: items and columns, layout and hit tests, mouse and keys, label editing, painting.
// Internal to the controls.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"

namespace haldor::controls {

struct ListViewCell {
    std::u16string text;
    bool textCallback = false;
    int image = I_IMAGENONE;
};

struct ListViewRow {
    std::vector<ListViewCell> cells;  // by sub-item; cell 0 is the item itself
    LPARAM lParam = 0;
    int image = 0;
    int indent = 0;
    UINT state = 0;
};

struct ListViewColumn {
    std::u16string text;
    int width = 0;
    int format = LVCFMT_LEFT;
    int subItem = 0;
    int image = -1;
    int order = 0;
};

// Where the parts of a row's first column lie, from left to right.
struct RowLayout {
    RECT bounds;     // the whole row
    RECT stateIcon;  // empty without a state image list
    RECT icon;       // empty without a small image list
    RECT label;      // to the end of column 0
};

class ListView {
public:
    ListView(HWND hwnd, const CREATESTRUCTW& create);
    ~ListView();
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Messages of the label's edit window, which the list view subclasses; answers whether the
    // message was handled here.
    bool HandleLabelEditMessage(HWND edit, UINT message, WPARAM wParam);

    void Read(testing::ListViewState& state) const;

private:
    // Items and columns (list_view_items.cpp).
    LRESULT InsertItem(const LVITEMW* item);
    BOOL SetItem(const LVITEMW* item);
    BOOL GetItem(LVITEMW* item);
    BOOL SetItemText(int row, const LVITEMW* item);
    LRESULT GetItemText(int row, LVITEMW* item);
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    int FindItem(int start, const LVFINDINFOW* find) const;
    int NextItem(int start, UINT flags) const;
    BOOL SetItemState(int row, const LVITEMW* item);
    // Changes a row's state bits under `mask`, asking the parent first (LVN_ITEMCHANGING) and
    // telling it after (LVN_ITEMCHANGED); keeps one focused row and, with LVS_SINGLESEL, one
    // selected row.
    bool ChangeState(int row, UINT state, UINT mask);
    void SelectOnly(int row);
    void SelectRange(int from, int to);
    void ToggleCheck(int row);
    LRESULT InsertColumn(int index, const LVCOLUMNW* column);
    BOOL SetColumn(int index, const LVCOLUMNW* column);
    BOOL GetColumn(int index, LVCOLUMNW* column) const;
    BOOL DeleteColumn(int index);
    BOOL SetColumnWidth(int index, int width);
    bool ValidRow(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }
    ListViewCell* Cell(int row, int subItem);
    // The text and image shown, asking the owner (LVN_GETDISPINFOW) for callback ones.
    std::u16string DisplayText(int row, int subItem);
    int DisplayImage(int row, int subItem);
    LRESULT Notify(NMHDR& header, UINT code);
    LRESULT NotifyItem(UINT code, int row, int subItem, UINT newState, UINT oldState, UINT changed,
                       POINT point = {});

    // Layout, scrolling and hit tests (list_view_layout.cpp).
    int HeaderHeight() const;
    int RowHeight() const;
    int CountPerPage() const;
    int TotalColumnWidth() const;
    RowLayout LayoutOf(int row) const;
    BOOL GetItemRect(int row, RECT* rect) const;
    BOOL GetSubItemRect(int row, RECT* rect) const;
    int HitTest(LVHITTESTINFO* info, bool subItems) const;
    BOOL EnsureVisible(int row, bool partialOk);
    void SetTop(int top);
    void UpdateScrollBar();
    void Scroll(WORD code, int thumbPosition);

    // Mouse and keys (list_view_input.cpp).
    void ButtonDown(POINT point, WPARAM keys, bool doubleClick);
    void ButtonUp(POINT point);
    void MouseMove(POINT point);
    void RightButtonDown(POINT point);
    void RightButtonUp(POINT point);
    void KeyDown(WPARAM key);
    void NotifyActivate(UINT code, int row, int subItem, POINT point);

    // Label editing (list_view_label_edit.cpp).
    HWND EditLabel(int row);
    void EndLabelEdit(bool save);

    // Painting with custom draw (list_view_paint.cpp).
    void Paint();
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw, DWORD stage);
    void PaintCell(HDC dc, int row, int subItem, const NMLVCUSTOMDRAW& draw);

    HWND hwnd_;
    std::vector<ListViewColumn> columns_;
    std::vector<ListViewRow> rows_;
    HIMAGELIST imageLists_[3] = {};
    DWORD extendedStyle_ = 0;
    COLORREF backColor_ = RGB(255, 255, 255);
    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF textBackColor_ = RGB(255, 255, 255);
    int top_ = 0;
    int selectionMark_ = -1;
    // A left press waiting for its release (NM_CLICK) or a drag (LVN_BEGINDRAG).
    bool pressing_ = false;
    int pressRow_ = -1;
    int pressSubItem_ = -1;
    POINT pressPoint_{};
    bool rightPressing_ = false;
    int rightPressRow_ = -1;
    int rightPressSubItem_ = -1;
    // The label being edited.
    HWND labelEdit_ = nullptr;
    int editRow_ = -1;
    std::vector<testing::ListViewPaintedCell> painted_;
};

}  // namespace haldor::controls
