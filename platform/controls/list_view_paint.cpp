// Painting the list view's visible rows with custom draw: the parent is asked at
// CDDS_PREPAINT, then (when it answers CDRF_NOTIFYITEMDRAW) for each row, and (when a row's
// answer has CDRF_NOTIFYSUBITEMDRAW) for each cell, with the post-paint stages it asks for.
#include <algorithm>

#include "platform/controls/control_window.h"
#include "platform/controls/list_view_control.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {

LRESULT ListView::CustomDraw(NMLVCUSTOMDRAW& draw, DWORD stage) {
    draw.nmcd.dwDrawStage = stage;
    return Notify(draw.nmcd.hdr, NM_CUSTOMDRAW);
}

void ListView::PaintCell(HDC dc, int row, int subItem, const NMLVCUSTOMDRAW& draw) {
    testing::ListViewPaintedCell cell;
    cell.row = row;
    cell.subItem = subItem;
    cell.text = DisplayText(row, subItem);
    cell.image = DisplayImage(row, subItem);
    cell.state = draw.nmcd.uItemState;
    cell.textColor = draw.clrText;
    cell.textBackColor = draw.clrTextBk;

    RECT rect{LVIR_LABEL, subItem, 0, 0};
    if (subItem == 0) {
        rect = LayoutOf(row).label;
    } else {
        GetSubItemRect(row, &rect);
    }
    if (subItem == 0 && imageLists_[LVSIL_STATE]) {
        UINT stateImage = (rows_[static_cast<std::size_t>(row)].state & LVIS_STATEIMAGEMASK) >> 12;
        if (stateImage > 0) {
            const RECT icon = LayoutOf(row).stateIcon;
            ImageList_Draw(imageLists_[LVSIL_STATE], static_cast<int>(stateImage) - 1, dc,
                           icon.left, icon.top, ILD_NORMAL);
        }
    }
    if (cell.image >= 0 && imageLists_[LVSIL_SMALL] &&
        (subItem == 0 || (extendedStyle_ & LVS_EX_SUBITEMIMAGES))) {
        RECT icon{LVIR_ICON, subItem, 0, 0};
        if (subItem == 0) {
            icon = LayoutOf(row).icon;
        } else {
            GetSubItemRect(row, &icon);
        }
        ImageList_Draw(imageLists_[LVSIL_SMALL], cell.image, dc, icon.left, icon.top,
                       ILD_TRANSPARENT);
    }
    SetTextColor(dc, draw.clrText);
    SetBkColor(dc, draw.clrTextBk);
    ExtTextOutW(dc, rect.left + 2, rect.top + 1, ETO_OPAQUE | ETO_CLIPPED, &rect, cell.text.c_str(),
                static_cast<UINT>(cell.text.size()), nullptr);
    painted_.push_back(std::move(cell));
}

void ListView::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd_, &paint);
    painted_.clear();
    RECT client{};
    GetClientRect(hwnd_, &client);

    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = client;
    draw.clrText = textColor_;
    draw.clrTextBk = textBackColor_;
    draw.dwItemType = LVCDI_ITEM;
    const LRESULT paintAnswer = CustomDraw(draw, CDDS_PREPAINT);
    if (!(paintAnswer & CDRF_SKIPDEFAULT)) {
        const bool hasFocus = GetFocus() == hwnd_;
        const int last = std::min(static_cast<int>(rows_.size()), top_ + CountPerPage() + 1);
        for (int row = top_; row < last; ++row) {
            if (!ValidRow(row)) {
                break;  // the owner changed the rows while painting
            }
            const ListViewRow& stored = rows_[static_cast<std::size_t>(row)];
            NMLVCUSTOMDRAW item{};
            item.nmcd.hdc = dc;
            item.nmcd.rc = LayoutOf(row).bounds;
            item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
            item.nmcd.uItemState = ((stored.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                   ((hasFocus && (stored.state & LVIS_FOCUSED)) ? CDIS_FOCUS : 0);
            item.nmcd.lItemlParam = stored.lParam;
            item.clrText = textColor_;
            item.clrTextBk = textBackColor_;
            item.dwItemType = LVCDI_ITEM;
            LRESULT itemAnswer = CDRF_DODEFAULT;
            if (paintAnswer & CDRF_NOTIFYITEMDRAW) {
                itemAnswer = CustomDraw(item, CDDS_ITEMPREPAINT);
            }
            if (!(itemAnswer & CDRF_SKIPDEFAULT)) {
                const int columnCount = std::max(1, static_cast<int>(columns_.size()));
                for (int column = 0; column < columnCount && ValidRow(row); ++column) {
                    const int subItem =
                        columns_.empty() ? 0 : columns_[static_cast<std::size_t>(column)].subItem;
                    NMLVCUSTOMDRAW cell = item;
                    cell.iSubItem = subItem;
                    LRESULT cellAnswer = CDRF_DODEFAULT;
                    if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                        cellAnswer = CustomDraw(cell, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
                    }
                    if (!(cellAnswer & CDRF_SKIPDEFAULT) && ValidRow(row)) {
                        PaintCell(dc, row, subItem, cell);
                    }
                    if (cellAnswer & CDRF_NOTIFYPOSTPAINT) {
                        CustomDraw(cell, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
                    }
                }
            }
            if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
                CustomDraw(item, CDDS_ITEMPOSTPAINT);
            }
        }
        if (paintAnswer & CDRF_NOTIFYPOSTPAINT) {
            CustomDraw(draw, CDDS_POSTPAINT);
        }
    }
    EndPaint(hwnd_, &paint);
}

}  // namespace haldor::controls
