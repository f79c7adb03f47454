// The list view's items and columns: inserting, changing, reading, finding and deleting them,
// with the notifications each change sends.
#include <algorithm>

#include "platform/controls/control_window.h"
#include "platform/controls/list_view_control.h"
#include "platform/gdi/gdi.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/painting.h"

namespace haldor::controls {
namespace {

constexpr UINT kStateBits = LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED |
                            LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;
// The buffer offered to the owner for a callback text.
constexpr int kDisplayTextCapacity = 1024;

// Copies `text` into a caller's buffer of `capacity` characters, cut to fit and terminated;
// answers the number copied.
int CopyOut(const std::u16string& text, LPWSTR buffer, int capacity) {
    if (!buffer || buffer == LPSTR_TEXTCALLBACKW || capacity <= 0) {
        return 0;
    }
    std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity) - 1);
    text.copy(buffer, count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

// Stores an item text: a callback marker or the text (null counts as empty).
void StoreText(ListViewCell& cell, LPCWSTR text) {
    cell.textCallback = text == LPSTR_TEXTCALLBACKW;
    cell.text = (text && !cell.textCallback) ? text : u"";
}

}  // namespace

ListViewCell* ListView::Cell(int row, int subItem) {
    if (!ValidRow(row) || subItem < 0) {
        return nullptr;
    }
    auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    if (static_cast<std::size_t>(subItem) >= cells.size()) {
        cells.resize(static_cast<std::size_t>(subItem) + 1);
    }
    return &cells[static_cast<std::size_t>(subItem)];
}

LRESULT ListView::Notify(NMHDR& header, UINT code) {
    return NotifyParent(hwnd_, header, code);
}

LRESULT ListView::NotifyItem(UINT code, int row, int subItem, UINT newState, UINT oldState,
                             UINT changed, POINT point) {
    NMLISTVIEW info{};
    info.iItem = row;
    info.iSubItem = subItem;
    info.uNewState = newState;
    info.uOldState = oldState;
    info.uChanged = changed;
    info.ptAction = point;
    info.lParam = ValidRow(row) ? rows_[static_cast<std::size_t>(row)].lParam : 0;
    return Notify(info.hdr, code);
}

std::u16string ListView::DisplayText(int row, int subItem) {
    ListViewCell* cell = Cell(row, subItem);
    if (!cell) {
        return {};
    }
    if (!cell->textCallback) {
        return cell->text;
    }
    std::u16string buffer(kDisplayTextCapacity, u'\0');
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = kDisplayTextCapacity;
    info.item.lParam = rows_[static_cast<std::size_t>(row)].lParam;
    Notify(info.hdr, LVN_GETDISPINFOW);
    // The owner may fill our buffer or point at a text of its own.
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKW) {
        return {};
    }
    if (info.item.pszText == buffer.data()) {
        buffer[kDisplayTextCapacity - 1] = 0;
        return std::u16string(buffer.c_str());
    }
    return std::u16string(info.item.pszText);
}

int ListView::DisplayImage(int row, int subItem) {
    if (!ValidRow(row)) {
        return I_IMAGENONE;
    }
    const ListViewRow& stored = rows_[static_cast<std::size_t>(row)];
    int image = subItem == 0 ? stored.image
                             : (static_cast<std::size_t>(subItem) < stored.cells.size()
                                    ? stored.cells[static_cast<std::size_t>(subItem)].image
                                    : I_IMAGENONE);
    if (image != I_IMAGECALLBACK) {
        return image;
    }
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = row;
    info.item.iSubItem = subItem;
    info.item.iImage = I_IMAGENONE;
    info.item.lParam = stored.lParam;
    Notify(info.hdr, LVN_GETDISPINFOW);
    return info.item.iImage;
}

LRESULT ListView::InsertItem(const LVITEMW* item) {
    if (!item || item->iItem < 0 || item->iSubItem != 0) {
        return -1;
    }
    ListViewRow row;
    row.cells.resize(1);
    if (item->mask & LVIF_TEXT) {
        StoreText(row.cells[0], item->pszText);
    }
    if (item->mask & LVIF_IMAGE) {
        row.image = item->iImage;
    }
    if (item->mask & LVIF_PARAM) {
        row.lParam = item->lParam;
    }
    if (item->mask & LVIF_INDENT) {
        row.indent = std::max(0, item->iIndent);
    }
    if (item->mask & LVIF_STATE) {
        row.state = item->state & item->stateMask & kStateBits;
    }
    if ((extendedStyle_ & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK)) {
        row.state |= INDEXTOSTATEIMAGEMASK(1);
    }
    auto index = std::min<std::size_t>(static_cast<std::size_t>(item->iItem), rows_.size());
    const DWORD style = StyleOf(hwnd_);
    if ((style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !row.cells[0].textCallback) {
        const bool ascending = style & LVS_SORTASCENDING;
        auto at = std::find_if(rows_.begin(), rows_.end(), [&](const ListViewRow& other) {
            int order = _wcsicmp(row.cells[0].text.c_str(), other.cells[0].text.c_str());
            return ascending ? order < 0 : order > 0;
        });
        index = static_cast<std::size_t>(at - rows_.begin());
    }
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
    const int inserted = static_cast<int>(index);
    if (selectionMark_ >= inserted) {
        ++selectionMark_;
    }
    if (editRow_ >= inserted) {
        ++editRow_;
    }
    UpdateScrollBar();
    InvalidateRect(hwnd_, nullptr, TRUE);
    NotifyItem(LVN_INSERTITEM, inserted, 0, 0, 0, 0);
    return inserted;
}

BOOL ListView::SetItem(const LVITEMW* item) {
    if (!item || !ValidRow(item->iItem) || item->iSubItem < 0) {
        return FALSE;
    }
    if (item->iSubItem > 0 && (item->mask & ~(LVIF_TEXT | LVIF_IMAGE | LVIF_NORECOMPUTE)) != 0) {
        return FALSE;  // sub-items have only a text and an image
    }
    const int row = item->iItem;
    UINT changed = item->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (changed) {
        if (NotifyItem(LVN_ITEMCHANGING, row, item->iSubItem, 0, 0, changed)) {
            return FALSE;
        }
        ListViewRow& stored = rows_[static_cast<std::size_t>(row)];
        ListViewCell* cell = Cell(row, item->iSubItem);
        if (item->mask & LVIF_TEXT) {
            StoreText(*cell, item->pszText);
        }
        if (item->mask & LVIF_IMAGE) {
            (item->iSubItem == 0 ? stored.image : cell->image) = item->iImage;
        }
        if (item->mask & LVIF_PARAM) {
            stored.lParam = item->lParam;
        }
        if (item->mask & LVIF_INDENT) {
            stored.indent = std::max(0, item->iIndent);
        }
        NotifyItem(LVN_ITEMCHANGED, row, item->iSubItem, 0, 0, changed);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    if ((item->mask & LVIF_STATE) && item->iSubItem == 0) {
        ChangeState(row, item->state, item->stateMask);
    }
    return TRUE;
}

BOOL ListView::GetItem(LVITEMW* item) {
    if (!item || !ValidRow(item->iItem) || item->iSubItem < 0) {
        return FALSE;
    }
    const int row = item->iItem;
    if (item->mask & LVIF_TEXT) {
        CopyOut(DisplayText(row, item->iSubItem), item->pszText, item->cchTextMax);
    }
    if (item->mask & LVIF_IMAGE) {
        item->iImage = DisplayImage(row, item->iSubItem);
    }
    const ListViewRow& stored = rows_[static_cast<std::size_t>(row)];
    if (item->mask & LVIF_PARAM) {
        item->lParam = stored.lParam;
    }
    if (item->mask & LVIF_INDENT) {
        item->iIndent = stored.indent;
    }
    if (item->mask & LVIF_STATE) {
        item->state = stored.state & item->stateMask;
    }
    return TRUE;
}

BOOL ListView::SetItemText(int row, const LVITEMW* item) {
    if (!item) {
        return FALSE;
    }
    LVITEMW change{};
    change.mask = LVIF_TEXT;
    change.iItem = row;
    change.iSubItem = item->iSubItem;
    change.pszText = item->pszText;
    return SetItem(&change);
}

LRESULT ListView::GetItemText(int row, LVITEMW* item) {
    if (!item || !ValidRow(row) || item->iSubItem < 0) {
        return 0;
    }
    return CopyOut(DisplayText(row, item->iSubItem), item->pszText, item->cchTextMax);
}

BOOL ListView::DeleteItem(int row) {
    if (!ValidRow(row)) {
        return FALSE;
    }
    if (row == editRow_) {
        EndLabelEdit(false);
    }
    NotifyItem(LVN_DELETEITEM, row, 0, 0, 0, 0);
    if (!ValidRow(row)) {
        return FALSE;  // the owner changed the rows while told
    }
    rows_.erase(rows_.begin() + row);
    if (selectionMark_ == row) {
        selectionMark_ = -1;
    } else if (selectionMark_ > row) {
        --selectionMark_;
    }
    if (editRow_ > row) {
        --editRow_;
    }
    SetTop(top_);
    UpdateScrollBar();
    InvalidateRect(hwnd_, nullptr, TRUE);
    return TRUE;
}

BOOL ListView::DeleteAllItems() {
    EndLabelEdit(false);
    NMLISTVIEW info{};
    info.iItem = -1;
    bool quiet = Notify(info.hdr, LVN_DELETEALLITEMS) != 0;
    if (!quiet) {
        for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
            NotifyItem(LVN_DELETEITEM, row, 0, 0, 0, 0);
        }
    }
    rows_.clear();
    selectionMark_ = -1;
    top_ = 0;
    UpdateScrollBar();
    InvalidateRect(hwnd_, nullptr, TRUE);
    return TRUE;
}

int ListView::FindItem(int start, const LVFINDINFOW* find) const {
    const int count = static_cast<int>(rows_.size());
    if (!find || count == 0 || start < -1 || start >= count) {
        return -1;
    }
    if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && !find->psz) {
        return -1;
    }
    auto matches = [&](const ListViewRow& row) {
        if (find->flags & LVFI_PARAM) {
            return row.lParam == find->lParam;
        }
        if (find->flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const std::u16string& text = row.cells[0].text;
            const std::size_t length = wcslen(find->psz);
            if (find->flags & LVFI_PARTIAL) {
                return text.size() >= length &&
                       _wcsicmp(text.substr(0, length).c_str(), find->psz) == 0;
            }
            return _wcsicmp(text.c_str(), find->psz) == 0;
        }
        return false;
    };
    const int steps = (find->flags & LVFI_WRAP) ? count : count - (start + 1);
    for (int step = 0; step < steps; ++step) {
        int row = (start + 1 + step) % count;
        if (matches(rows_[static_cast<std::size_t>(row)])) {
            return row;
        }
    }
    return -1;
}

int ListView::NextItem(int start, UINT flags) const {
    const int count = static_cast<int>(rows_.size());
    const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVIS_CUT | LVIS_DROPHILITED);
    auto fits = [&](int row) {
        return (rows_[static_cast<std::size_t>(row)].state & wanted) == wanted;
    };
    if (flags & LVNI_ABOVE) {
        for (int row = std::min(start, count) - 1; row >= 0; --row) {
            if (fits(row)) {
                return row;
            }
        }
        return -1;
    }
    for (int row = std::max(start + 1, 0); row < count; ++row) {
        if (fits(row)) {
            return row;
        }
    }
    return -1;
}

bool ListView::ChangeState(int row, UINT state, UINT mask) {
    if (!ValidRow(row)) {
        return false;
    }
    mask &= kStateBits;
    ListViewRow* stored = &rows_[static_cast<std::size_t>(row)];
    const UINT oldState = stored->state;
    const UINT newState = (oldState & ~mask) | (state & mask);
    if (newState == oldState) {
        return true;
    }
    // Only one row has the focus, and with LVS_SINGLESEL only one is selected.
    if ((newState & ~oldState & LVIS_FOCUSED)) {
        int focused = NextItem(-1, LVNI_FOCUSED);
        if (focused >= 0 && focused != row) {
            ChangeState(focused, 0, LVIS_FOCUSED);
        }
    }
    if ((newState & ~oldState & LVIS_SELECTED) && (StyleOf(hwnd_) & LVS_SINGLESEL)) {
        for (int other = NextItem(-1, LVNI_SELECTED); other >= 0;
             other = NextItem(other, LVNI_SELECTED)) {
            if (other != row) {
                ChangeState(other, 0, LVIS_SELECTED);
            }
        }
    }
    if (NotifyItem(LVN_ITEMCHANGING, row, 0, newState, oldState, LVIF_STATE)) {
        return false;
    }
    if (!ValidRow(row)) {
        return false;
    }
    stored = &rows_[static_cast<std::size_t>(row)];
    stored->state = newState;
    NotifyItem(LVN_ITEMCHANGED, row, 0, newState, oldState, LVIF_STATE);
    InvalidateRect(hwnd_, nullptr, FALSE);
    return true;
}

BOOL ListView::SetItemState(int row, const LVITEMW* item) {
    if (!item) {
        return FALSE;
    }
    if (row == -1) {
        for (int each = 0; each < static_cast<int>(rows_.size()); ++each) {
            ChangeState(each, item->state, item->stateMask);
        }
        return TRUE;
    }
    if (!ValidRow(row)) {
        return FALSE;
    }
    return ChangeState(row, item->state, item->stateMask) ? TRUE : FALSE;
}

void ListView::SelectOnly(int row) {
    for (int other = NextItem(-1, LVNI_SELECTED); other >= 0;
         other = NextItem(other, LVNI_SELECTED)) {
        if (other != row) {
            ChangeState(other, 0, LVIS_SELECTED);
        }
    }
    if (ValidRow(row)) {
        ChangeState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        selectionMark_ = row;
    }
}

void ListView::SelectRange(int from, int to) {
    if (from > to) {
        std::swap(from, to);
    }
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        ChangeState(row, (row >= from && row <= to) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

void ListView::ToggleCheck(int row) {
    if (!ValidRow(row)) {
        return;
    }
    UINT image = (rows_[static_cast<std::size_t>(row)].state & LVIS_STATEIMAGEMASK) >> 12;
    ChangeState(row, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

LRESULT ListView::InsertColumn(int index, const LVCOLUMNW* column) {
    if (!column || index < 0) {
        return -1;
    }
    ListViewColumn added;
    added.subItem = static_cast<int>(columns_.size());
    if (column->mask & LVCF_TEXT) {
        added.text =
            (column->pszText && column->pszText != LPSTR_TEXTCALLBACKW) ? column->pszText : u"";
    }
    if (column->mask & LVCF_WIDTH) {
        added.width = std::max(0, column->cx);
    }
    if (column->mask & LVCF_FMT) {
        added.format = column->fmt;
    }
    if (column->mask & LVCF_SUBITEM) {
        added.subItem = std::max(0, column->iSubItem);
    }
    if (column->mask & LVCF_IMAGE) {
        added.image = column->iImage;
    }
    auto at = std::min<std::size_t>(static_cast<std::size_t>(index), columns_.size());
    added.order = static_cast<int>(at);
    columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    InvalidateRect(hwnd_, nullptr, TRUE);
    return static_cast<LRESULT>(at);
}

BOOL ListView::SetColumn(int index, const LVCOLUMNW* column) {
    if (!column || index < 0 || index >= static_cast<int>(columns_.size())) {
        return FALSE;
    }
    ListViewColumn& stored = columns_[static_cast<std::size_t>(index)];
    if (column->mask & LVCF_TEXT) {
        stored.text =
            (column->pszText && column->pszText != LPSTR_TEXTCALLBACKW) ? column->pszText : u"";
    }
    if (column->mask & LVCF_WIDTH) {
        stored.width = std::max(0, column->cx);
    }
    if (column->mask & LVCF_FMT) {
        stored.format = column->fmt;
    }
    if (column->mask & LVCF_SUBITEM) {
        stored.subItem = std::max(0, column->iSubItem);
    }
    if (column->mask & LVCF_IMAGE) {
        stored.image = column->iImage;
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
    return TRUE;
}

BOOL ListView::GetColumn(int index, LVCOLUMNW* column) const {
    if (!column || index < 0 || index >= static_cast<int>(columns_.size())) {
        return FALSE;
    }
    const ListViewColumn& stored = columns_[static_cast<std::size_t>(index)];
    if (column->mask & LVCF_TEXT) {
        CopyOut(stored.text, column->pszText, column->cchTextMax);
    }
    if (column->mask & LVCF_WIDTH) {
        column->cx = stored.width;
    }
    if (column->mask & LVCF_FMT) {
        column->fmt = stored.format;
    }
    if (column->mask & LVCF_SUBITEM) {
        column->iSubItem = stored.subItem;
    }
    if (column->mask & LVCF_IMAGE) {
        column->iImage = stored.image;
    }
    if (column->mask & LVCF_ORDER) {
        column->iOrder = stored.order;
    }
    return TRUE;
}

BOOL ListView::DeleteColumn(int index) {
    if (index < 0 || index >= static_cast<int>(columns_.size())) {
        return FALSE;
    }
    columns_.erase(columns_.begin() + index);
    InvalidateRect(hwnd_, nullptr, TRUE);
    return TRUE;
}

BOOL ListView::SetColumnWidth(int index, int width) {
    if (index < 0 || index >= static_cast<int>(columns_.size())) {
        return FALSE;
    }
    ListViewColumn& column = columns_[static_cast<std::size_t>(index)];
    if (width == LVSCW_AUTOSIZE_USEHEADER && index + 1 == static_cast<int>(columns_.size())) {
        // The last column fills what the others leave.
        RECT client{};
        GetClientRect(hwnd_, &client);
        width = std::max(0, static_cast<int>(client.right) - (TotalColumnWidth() - column.width));
    } else if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        HDC dc = GetDC(nullptr);
        auto measure = [&](const std::u16string& text) {
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx);
        };
        int widest = width == LVSCW_AUTOSIZE_USEHEADER ? measure(column.text) : 0;
        for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
            widest = std::max(widest, measure(DisplayText(row, column.subItem)));
        }
        ReleaseDC(nullptr, dc);
        width = widest + 12;  // the cell's margins
    }
    column.width = std::max(0, width);
    InvalidateRect(hwnd_, nullptr, TRUE);
    return TRUE;
}

}  // namespace haldor::controls
