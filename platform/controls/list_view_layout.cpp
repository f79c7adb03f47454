// The list view's geometry: rows of a fixed height under the header, the parts of a row,
// hit tests, and vertical scrolling by whole rows.
#include <algorithm>

#include "platform/controls/control_window.h"
#include "platform/controls/list_view_control.h"
#include "platform/ui/painting.h"

namespace haldor::controls {
namespace {

// The width of one indent step when there is no small image list to take it from.
constexpr int kDefaultIndentWidth = 16;

SIZE ImageSize(HIMAGELIST list) {
    int cx = 0;
    int cy = 0;
    if (!list || !ImageList_GetIconSize(list, &cx, &cy)) {
        return {0, 0};
    }
    return {cx, cy};
}

}  // namespace

int ListView::HeaderHeight() const {
    return (StyleOf(hwnd_) & LVS_NOCOLUMNHEADER) ? 0 : kListViewHeaderHeight;
}

int ListView::RowHeight() const {
    int height = kListViewRowHeight;
    for (int kind : {LVSIL_SMALL, LVSIL_STATE}) {
        height = std::max(height, static_cast<int>(ImageSize(imageLists_[kind]).cy) + 1);
    }
    return height;
}

int ListView::CountPerPage() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return std::max(0, (static_cast<int>(client.bottom) - HeaderHeight()) / RowHeight());
}

int ListView::TotalColumnWidth() const {
    int total = 0;
    for (const ListViewColumn& column : columns_) {
        total += column.width;
    }
    return total;
}

RowLayout ListView::LayoutOf(int row) const {
    RowLayout layout{};
    const LONG top = HeaderHeight() + (row - top_) * RowHeight();
    const LONG bottom = top + RowHeight();
    const LONG firstWidth = columns_.empty() ? 0 : columns_[0].width;
    layout.bounds = {0, top, TotalColumnWidth(), bottom};
    const SIZE small = ImageSize(imageLists_[LVSIL_SMALL]);
    const SIZE state = ImageSize(imageLists_[LVSIL_STATE]);
    const int indentWidth = small.cx > 0 ? static_cast<int>(small.cx) : kDefaultIndentWidth;
    LONG x = ValidRow(row) ? rows_[static_cast<std::size_t>(row)].indent * indentWidth : 0;
    x = std::min(x, firstWidth);
    layout.stateIcon = {x, top, std::min(x + state.cx, firstWidth), bottom};
    x = layout.stateIcon.right;
    layout.icon = {x, top, std::min(x + small.cx, firstWidth), bottom};
    layout.label = {layout.icon.right, top, firstWidth, bottom};
    return layout;
}

BOOL ListView::GetItemRect(int row, RECT* rect) const {
    if (!rect || !ValidRow(row)) {
        return FALSE;
    }
    const RowLayout layout = LayoutOf(row);
    switch (rect->left) {
        case LVIR_BOUNDS:
            *rect = layout.bounds;
            return TRUE;
        case LVIR_ICON:
            *rect = layout.icon;
            return TRUE;
        case LVIR_LABEL:
            *rect = layout.label;
            return TRUE;
        case LVIR_SELECTBOUNDS:
            *rect = (extendedStyle_ & LVS_EX_FULLROWSELECT)
                        ? layout.bounds
                        : RECT{layout.icon.left, layout.bounds.top, layout.label.right,
                               layout.bounds.bottom};
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL ListView::GetSubItemRect(int row, RECT* rect) const {
    if (!rect || !ValidRow(row)) {
        return FALSE;
    }
    const int column = rect->top;
    const LONG code = rect->left;
    if (column < 0 || column >= static_cast<int>(std::max<std::size_t>(columns_.size(), 1))) {
        return FALSE;
    }
    if (column == 0) {
        // Sub-item 0 is the item: its bounds are the whole row.
        RECT item{code, 0, 0, 0};
        if (!GetItemRect(row, &item)) {
            return FALSE;
        }
        *rect = item;
        return TRUE;
    }
    const RowLayout layout = LayoutOf(row);
    LONG left = 0;
    for (int i = 0; i < column; ++i) {
        left += columns_[static_cast<std::size_t>(i)].width;
    }
    const LONG right = left + columns_[static_cast<std::size_t>(column)].width;
    const SIZE small = ImageSize(imageLists_[LVSIL_SMALL]);
    const bool images = extendedStyle_ & LVS_EX_SUBITEMIMAGES;
    const LONG iconRight = images ? std::min(left + small.cx, right) : left;
    switch (code) {
        case LVIR_BOUNDS:
        case LVIR_SELECTBOUNDS:
            *rect = {left, layout.bounds.top, right, layout.bounds.bottom};
            return TRUE;
        case LVIR_ICON:
            *rect = {left, layout.bounds.top, iconRight, layout.bounds.bottom};
            return TRUE;
        case LVIR_LABEL:
            *rect = {iconRight, layout.bounds.top, right, layout.bounds.bottom};
            return TRUE;
        default:
            return FALSE;
    }
}

int ListView::HitTest(LVHITTESTINFO* info, bool subItems) const {
    if (!info) {
        return -1;
    }
    info->flags = 0;
    info->iItem = -1;
    info->iSubItem = 0;
    RECT client{};
    GetClientRect(hwnd_, &client);
    const POINT point = info->pt;
    if (point.x < 0) {
        info->flags |= LVHT_TOLEFT;
    } else if (point.x >= client.right) {
        info->flags |= LVHT_TORIGHT;
    }
    if (point.y < 0) {
        info->flags |= LVHT_ABOVE;
    } else if (point.y >= client.bottom) {
        info->flags |= LVHT_BELOW;
    }
    if (info->flags != 0) {
        return -1;
    }
    info->flags = LVHT_NOWHERE;
    if (point.y < HeaderHeight()) {
        return -1;
    }
    const int row = top_ + (point.y - HeaderHeight()) / RowHeight();
    if (!ValidRow(row)) {
        return -1;
    }
    // The column under the point.
    int column = -1;
    LONG left = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (point.x >= left && point.x < left + columns_[i].width) {
            column = static_cast<int>(i);
            break;
        }
        left += columns_[i].width;
    }
    if (column < 0) {
        return -1;
    }
    UINT flags = LVHT_NOWHERE;
    if (column == 0) {
        const RowLayout layout = LayoutOf(row);
        if (Contains(layout.stateIcon, point)) {
            flags = LVHT_ONITEMSTATEICON;
        } else if (Contains(layout.icon, point)) {
            flags = LVHT_ONITEMICON;
        } else if (Contains(layout.label, point)) {
            flags = LVHT_ONITEMLABEL;
        } else if (extendedStyle_ & LVS_EX_FULLROWSELECT) {
            flags = LVHT_ONITEMLABEL;  // the indent belongs to the row when whole rows select
        }
    } else if (subItems || (extendedStyle_ & LVS_EX_FULLROWSELECT)) {
        RECT icon{LVIR_ICON, column, 0, 0};
        GetSubItemRect(row, &icon);
        flags = Contains(icon, point) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    }
    info->flags = flags;
    if (flags == LVHT_NOWHERE) {
        return -1;
    }
    info->iItem = row;
    info->iSubItem = subItems ? column : 0;
    return row;
}

BOOL ListView::EnsureVisible(int row, bool partialOk) {
    if (!ValidRow(row)) {
        return FALSE;
    }
    const int perPage = std::max(1, CountPerPage());
    if (row < top_) {
        SetTop(row);
    } else if (row >= top_ + perPage) {
        // A row right under the last whole one is partly visible already.
        RECT client{};
        GetClientRect(hwnd_, &client);
        const bool partlyShown =
            row == top_ + perPage && LayoutOf(row).bounds.top < static_cast<LONG>(client.bottom);
        if (!(partialOk && partlyShown)) {
            SetTop(row - perPage + 1);
        }
    }
    return TRUE;
}

void ListView::SetTop(int top) {
    const int highest = std::max(0, static_cast<int>(rows_.size()) - CountPerPage());
    top = std::clamp(top, 0, highest);
    if (top != top_) {
        top_ = top;
        UpdateScrollBar();
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

void ListView::UpdateScrollBar() {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(0, static_cast<int>(rows_.size()) - 1);
    info.nPage = static_cast<UINT>(CountPerPage());
    info.nPos = top_;
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
}

void ListView::Scroll(WORD code, int thumbPosition) {
    const int page = std::max(1, CountPerPage());
    switch (code) {
        case SB_LINEUP:
            SetTop(top_ - 1);
            break;
        case SB_LINEDOWN:
            SetTop(top_ + 1);
            break;
        case SB_PAGEUP:
            SetTop(top_ - page);
            break;
        case SB_PAGEDOWN:
            SetTop(top_ + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(thumbPosition);
            break;
        case SB_TOP:
            SetTop(0);
            break;
        case SB_BOTTOM:
            SetTop(static_cast<int>(rows_.size()));
            break;
        default:
            break;
    }
}

}  // namespace haldor::controls
