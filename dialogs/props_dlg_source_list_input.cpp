// What the user does to the scene panel's source list: check boxes and selection that follow
// into the scene and the preview, Delete, Space and Ctrl+C, clicks on the image cells, the
// pointer that highlights an item, dropped files and rows moved by dragging.
#include "app/main_dialog.h"
#include "control/properties/property_call.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_source_rows.h"
#include "items/item_creation.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "platform/ui/cursors.h"
#include "platform/ui/keyboard_input.h"
#include "scenes/fit_window_to_monitor.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

using source_rows::ItemOfRow;
using source_rows::RowSelected;

constexpr int kVisibleChecked = 2;

bool ControlDown() {
    for (const int key : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}) {
        if ((::GetKeyState(key) & 0x8000) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL CPropsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->hwndFrom != m_sourceList.m_hWnd) {
        return CDialog::OnNotify(wParam, lParam, result);
    }
    switch (header->code) {
        case LVN_GETDISPINFOW:
            *result = OnSourceCellInfo(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
            return TRUE;
        case LVN_GETINFOTIPW:
            *result = OnSourceInfoTip(*reinterpret_cast<NMLVGETINFOTIPW*>(lParam));
            return TRUE;
        case NM_CUSTOMDRAW:
            *result = OnSourceCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            return TRUE;
        case LVN_BEGINLABELEDITW:
            *result = OnSourceRenameBegin(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
            return TRUE;
        case LVN_ENDLABELEDITW:
            *result = OnSourceRenameEnd(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
            return TRUE;
        case LVN_ITEMCHANGED:
            *result = OnSourceRowChanged(*reinterpret_cast<NMLISTVIEW*>(lParam));
            return TRUE;
        case LVN_KEYDOWN:
            *result = OnSourceKey(*reinterpret_cast<NMLVKEYDOWN*>(lParam));
            return TRUE;
        case NM_CLICK:
            *result = 0;
            return TRUE;
        case NM_KILLFOCUS:
            if (m_view != nullptr && m_view->m_owner != nullptr) {
                m_view->m_owner->UpdateSceneConfig();
            }
            *result = 0;
            return TRUE;
        case NM_RCLICK: {
            CVideoItem* item = ItemOfRow(m_sourceList, m_sourceList.GetSelectionMark());
            if (item != nullptr && m_view != nullptr && m_view->m_videoDlg != nullptr) {
                POINT cursor{};
                ::GetCursorPos(&cursor);
                m_view->m_videoDlg->ShowSourceSettings(item, kSettingsAbovePoint, cursor.x,
                                                       cursor.y);
            }
            *result = 0;
            return TRUE;
        }
        default:
            return CDialog::OnNotify(wParam, lParam, result);
    }
}

LRESULT CPropsDlg::OnSourceRowChanged(const NMLISTVIEW& change) {
    // The preview's own rebuilds and the list's silent check marks are not the user's.
    if (m_listRebuilding != 0 || m_sourceList.m_silentDepth > 0) {
        return 0;
    }
    if ((change.uChanged & LVIF_STATE) != 0 &&
        ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) != 0) {
        if (CVideoItem* item = ItemOfRow(m_sourceList, change.iItem)) {
            const bool checked = ((change.uNewState & LVIS_STATEIMAGEMASK) >> 12) ==
                                 static_cast<UINT>(kVisibleChecked);
            SetItemProperty(item, u"prop:visible", checked ? u"1" : u"0", kTrustFull);
        }
    }
    if (m_view != nullptr && m_view->m_videoDlg != nullptr) {
        std::vector<ComPtr<CVideoItem>> selection;
        for (int row = m_sourceList.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_sourceList.GetNextItem(row, LVNI_SELECTED)) {
            if (CVideoItem* item = ItemOfRow(m_sourceList, row)) {
                selection.emplace_back(item);
            }
        }
        m_view->m_videoDlg->ReplaceSelection(std::move(selection));
        m_view->m_videoDlg->OnSourceListSelectionChanged();
    }
    ReportSelection();
    return 0;
}

LRESULT CPropsDlg::OnSourceKey(const NMLVKEYDOWN& key) {
    if (key.wVKey == VK_DELETE) {
        OnRemove();
    } else if (key.wVKey == VK_SPACE && m_sourceList.GetSelectedCount() == 1) {
        CVideoItem* item = ItemOfRow(m_sourceList, m_sourceList.GetNextItem(-1, LVNI_SELECTED));
        CString value;
        if (item != nullptr &&
            SUCCEEDED(AccessItemProperty(item, u"prop:visible", value, true, kTrustFull))) {
            value.Format(u"%d", value.IsEmpty() || ParseLong(value.GetString(), 10) == 0 ? 1 : 0);
            AccessItemProperty(item, u"prop:visible", value, false, kTrustFull);
        }
    } else if (key.wVKey == 'C' && ControlDown()) {
        // Each selected row's copy goes in front, so the lowest row's comes first.
        CString gathered;
        for (int row = m_sourceList.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_sourceList.GetNextItem(row, LVNI_SELECTED)) {
            CString copy;
            if (CVideoItem* item = ItemOfRow(m_sourceList, row)) {
                AccessItemProperty(item, u"copy", copy, true, kTrustFull);
            }
            gathered = copy + gathered;
        }
        if (m_view != nullptr && m_view->m_owner != nullptr) {
            m_view->m_owner->CopyTextToClipboardDefault(gathered.GetString());
        }
    }
    return 0;
}

int CPropsDlg::OnSourceImageClick(UINT flags, CPoint point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    m_sourceList.SubItemHitTest(&hit);
    if (hit.iItem < 0 || m_listRebuilding != 0 || m_sourceList.m_silentDepth > 0) {
        return 0;
    }
    CVideoItem* item = ItemOfRow(m_sourceList, hit.iItem);
    if (item == nullptr || !IsItemInViewScene(item)) {
        return 0;
    }
    const ComPtr<CVideoItem> held(item);
    int consumed = 1;
    if (hit.iSubItem == 0 && (hit.flags & LVHT_ONITEMICON) != 0) {
        if (item->source != nullptr && item->source->type == SOURCE_KIND_GROUP) {
            item->group_expanded = item->group_expanded != 0 ? 0 : 1;
        }
        RefreshViewsShowing(item->scene);
        // A plain click still selects the row; with Shift or Control it only toggled.
        consumed = (flags & (MK_SHIFT | MK_CONTROL)) != 0 ? 1 : 0;
    } else if (hit.iSubItem == 2 && (hit.flags & LVHT_ONITEM) != 0) {
        SetItemProperty(item, u"prop:lockmove", u"0", kTrustFull);
    } else if (hit.iSubItem == 3 && (hit.flags & LVHT_ONITEM) != 0) {
        SetItemProperty(item, u"prop:visible", item->GetVisible() != 0 ? u"0" : u"1", kTrustFull);
    } else {
        return 0;
    }
    ReportSelection();
    m_sourceList.SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(point.x, point.y));
    return consumed;
}

void CPropsDlg::RefreshViewsShowing(const CVideoPlaceConfig* scene) {
    if (m_view == nullptr || m_view->m_owner == nullptr || scene == nullptr) {
        return;
    }
    for (const std::unique_ptr<CHaldorView>& view : m_view->m_owner->m_views) {
        const CVideoPlaceConfig* shown = view->m_active != 0 ? view->ShownScene() : nullptr;
        if (shown == nullptr || view->m_videoDlg == nullptr) {
            continue;
        }
        const bool holds = shown == scene || std::any_of(shown->items.begin(), shown->items.end(),
                                                         [scene](const ComPtr<CVideoItem>& entry) {
                                                             return entry->GetGroupScene() == scene;
                                                         });
        if (holds) {
            view->m_videoDlg->RefreshSourceList(FALSE);
        }
    }
}

int CPropsDlg::OnDropItem(CFileDropListCtrl* list, CString* path, int kind, int* row) {
    if (list != &m_sourceList) {
        return 0;
    }
    switch (kind) {
        case CFileDropListCtrl::kDroppedFile:
            // The list stays still until the whole drop is in.
            m_sourceList.SendMessage(WM_SETREDRAW, FALSE);
            if (m_view != nullptr && m_view->m_videoDlg != nullptr && path != nullptr) {
                m_view->m_videoDlg->AddItem(InteractiveAddRequest(u"drag_drop"), path->GetString(),
                                            nullptr, SOURCE_KIND_MEDIA_FILE, nullptr);
            }
            if (row != nullptr) {
                *row = 0;
            }
            return 1;
        case CFileDropListCtrl::kDropFinished:
            UpdateListColumns();
            m_sourceList.SendMessage(WM_SETREDRAW, TRUE);
            return 0;
        case CFileDropListCtrl::kRowsMoved:
            SyncItemsToScene();
            return 0;
        default:
            return 0;  // a folder: the list walks it and offers its files
    }
}

void CPropsDlg::OnListMouseMove(CFileDropListCtrl* list, UINT, CPoint point) {
    if (list != &m_sourceList || m_view == nullptr || m_view->m_videoDlg == nullptr) {
        return;
    }
    CVideoItem* item = ItemOfRow(m_sourceList, m_sourceList.HitTest(point));
    CVideoDlg& preview = *m_view->m_videoDlg;
    if (item != preview.m_highlightedItem.Get()) {
        preview.SetHighlightedItem(item);
    }
    if (preview.m_highlightedItem) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_sourceList.m_hWnd;
        ::TrackMouseEvent(&track);
        m_listHover = 1;
    }
}

void CPropsDlg::OnListMouseLeave(CFileDropListCtrl* list) {
    if (list != &m_sourceList) {
        return;
    }
    if (m_view != nullptr && m_view->m_videoDlg != nullptr) {
        m_view->m_videoDlg->SetHighlightedItem(nullptr);
    }
    m_listHover = 0;
}

int CPropsDlg::OnListLButtonDown(CFileDropListCtrl* list, UINT flags, CPoint point) {
    return list == &m_sourceList ? OnSourceImageClick(flags, point) : 0;
}

int CPropsDlg::OnListLButtonDblClk(CFileDropListCtrl* list, UINT flags, CPoint point) {
    return list == &m_sourceList ? OnSourceImageClick(flags, point) : 0;
}

int CPropsDlg::OnListLButtonUp(CFileDropListCtrl*, UINT, CPoint) {
    return 0;
}
