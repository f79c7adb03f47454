// What the scene panel's source list shows in its cells: the source names (shortened to fit),
// the group, lock and visibility images, a row's tip and its colours, and the renaming of a
// source in place.
#include <algorithm>

#include "dialogs/compact_path.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_source_rows.h"
#include "items/video_item.h"
#include "platform/gdi/gdi_objects.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

// Images of the panel's row image list.
constexpr int kImageHidden = 0;
constexpr int kImageVisible = 1;
constexpr int kImageLocked = 2;
constexpr int kImageGroupCollapsed = 3;
constexpr int kImageGroupExpanded = 4;
constexpr int kNoImage = -2;
// The name buffer holds at least this many characters, as long paths do.
constexpr int kMinDisplayCapacity = 264;

// The name the user gave the source, else the source's own.
const CString& ShownName(const CVideoSource& source) {
    return source.cname.IsEmpty() ? source.name : source.cname;
}

// The name, shortened to the cell's label width less a margin, in the list's font.
void FitToCell(CListCtrl& list, int row, int subItem, CString& text) {
    RECT label{};
    if (!list.GetSubItemRect(row, subItem, LVIR_LABEL, label)) {
        return;
    }
    // A memory DC measures as the list's own would, with the list's font.
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        return;
    }
    auto font = reinterpret_cast<HGDIOBJ>(list.SendMessage(WM_GETFONT));
    if (font == nullptr) {
        font = ::GetStockObject(DEFAULT_GUI_FONT);
    }
    HGDIOBJ previous = ::SelectObject(dc, font);
    CompactPathToWidth(dc, text, label.right - label.left - 4);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
}

}  // namespace

LRESULT CPropsDlg::OnSourceCellInfo(NMLVDISPINFOW& info) {
    LVITEMW& cell = info.item;
    CVideoItem* item = source_rows::ItemOfRow(m_sourceList, cell.iItem);
    // Only an item the scene holds is looked into: a row may outlive its item by a moment.
    const bool shown = IsItemInViewScene(item) && item->source != nullptr;
    if (!shown) {
        if ((cell.mask & LVIF_TEXT) != 0 && cell.pszText != nullptr && cell.cchTextMax > 0) {
            cell.pszText[0] = 0;
        }
        cell.iImage = kNoImage;
        return 0;
    }
    switch (cell.iSubItem) {
        case 0:
        case 1: {
            if ((cell.mask & LVIF_TEXT) != 0) {
                const CString& name = ShownName(*item->source);
                m_displayText = name;
                m_displayText.Preallocate(std::max(name.GetLength() + 4, kMinDisplayCapacity));
                FitToCell(m_sourceList, cell.iItem, cell.iSubItem, m_displayText);
                cell.pszText = const_cast<WCHAR*>(m_displayText.GetString());
            }
            if (cell.iSubItem == 0 && item->source->type == SOURCE_KIND_GROUP) {
                cell.iImage =
                    item->group_expanded != 0 ? kImageGroupExpanded : kImageGroupCollapsed;
            } else {
                cell.iImage = kNoImage;
            }
            break;
        }
        case 2:
            cell.iImage = item->lockmove != 0 ? kImageLocked : kNoImage;
            break;
        case 3:
            cell.iImage = item->GetVisible() != 0 ? kImageVisible : kImageHidden;
            break;
        default:
            break;
    }
    return 0;
}

LRESULT CPropsDlg::OnSourceInfoTip(NMLVGETINFOTIPW& tip) {
    const CVideoItem* item = source_rows::ItemOfRow(m_sourceList, tip.iItem);
    if (item == nullptr || item->source == nullptr || tip.pszText == nullptr ||
        tip.cchTextMax <= 0) {
        return 0;
    }
    const CString& name = item->source->name;
    const int copied = std::min(name.GetLength(), tip.cchTextMax - 1);
    std::copy_n(name.GetString(), copied, tip.pszText);
    tip.pszText[copied] = 0;
    return 0;
}

LRESULT CPropsDlg::OnSourceCustomDraw(NMLVCUSTOMDRAW& draw) {
    const DWORD stage = draw.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) {
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        return 0;
    }
    // The panel draws the selection in its own colours.
    draw.nmcd.uItemState &= ~CDIS_SELECTED;
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    CVideoItem* item = source_rows::ItemOfRow(m_sourceList, row);
    const CVideoDlg* preview = m_view != nullptr ? m_view->m_videoDlg.get() : nullptr;
    const bool highlighted = item != nullptr && preview != nullptr &&
                             preview->m_highlightedItem.Get() == item && m_listHover == 0;
    if (highlighted) {
        draw.clrText = 0x000000;
        draw.clrTextBk = 0xBDBDBD;
    } else if ((m_sourceList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0) {
        draw.clrText = 0xFFFFFF;
        draw.clrTextBk = 0x8C5D02;
    } else {
        draw.clrTextBk = 0xFFFFFF;
        const bool shared =
            item != nullptr && item->source != nullptr && item->source->CountActiveItems() >= 2;
        draw.clrText = shared ? m_rowColours.ColourOf(item->source->srcid) : 0x000000;
    }
    return 0;
}

LRESULT CPropsDlg::OnSourceRenameBegin(const NMLVDISPINFOW& info) {
    CVideoItem* item = source_rows::ItemOfRow(m_sourceList, info.item.iItem);
    CEdit* edit = m_sourceList.GetEditControl();
    if (item == nullptr || item->source == nullptr || edit == nullptr || !IsItemInViewScene(item)) {
        return 0;
    }
    const HWND editWindow = edit->m_hWnd;
    edit->SetWindowText(ShownName(*item->source).GetString());
    const int column = m_sourceList.GetColumnWidth(0) == 0 ? 1 : 0;
    RECT label{};
    if (m_sourceList.GetSubItemRect(info.item.iItem, column, LVIR_LABEL, label)) {
        m_labelEditPin.Pin(editWindow, label);
    }
    return 0;
}

LRESULT CPropsDlg::OnSourceRenameEnd(const NMLVDISPINFOW& info) {
    m_labelEditPin.Release();
    if (info.item.pszText == nullptr) {
        return 0;  // cancelled
    }
    CVideoItem* item = source_rows::ItemOfRow(m_sourceList, info.item.iItem);
    if (item != nullptr && item->source != nullptr) {
        const CString text = info.item.pszText;
        // Naming a source as it is named anyway keeps no name of the user's.
        if (text.IsEmpty() || text == item->source->name) {
            item->source->cname.Empty();
        } else {
            item->source->cname = text;
        }
    }
    ReportSelection();
    return 0;
}
