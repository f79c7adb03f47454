// What the source list takes from the panel besides its rows: the row images, sized for the
// panel's DPI, and whether an item belongs to the scene the view shows.
#include <algorithm>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/controls/icons.h"
#include "platform/controls/image_list.h"
#include "platform/controls/list_view_messages.h"
#include "platform/picture/icon_resources.h"
#include "records/source_place.h"
#include "scenes/haldor_view.h"
#include "sources/video_source.h"

namespace {

// The row images in the order the list refers to them: hidden, visible, locked, group
// collapsed, group expanded.
constexpr int kFirstRowIcon = 206;
constexpr int kLastRowIcon = 210;
// The Lock and Visible columns, which show one image each.
constexpr int kLockColumn = 2;
constexpr int kVisibleColumn = 3;
constexpr int kImageColumnMargin = 4;

}  // namespace

void CPropsDlg::SetRowIconSize(int width, int height) {
    m_rowIcons.DeleteImageList();
    if (!m_rowIcons.Create(width, height, ILC_COLOR32, 0, 1)) {
        return;
    }
    for (int id = kFirstRowIcon; id <= kLastRowIcon; ++id) {
        HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(id));
        ImageList_AddIcon(m_rowIcons, icon);
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return;
    }
    m_sourceList.SetImageList(&m_rowIcons, LVSIL_SMALL);
    m_sourceList.SetImageList(&m_rowIcons, LVSIL_NORMAL);
    m_sourceList.SetColumnWidth(kLockColumn, width - kImageColumnMargin);
    m_sourceList.SetColumnWidth(kVisibleColumn, width - kImageColumnMargin);
    UpdateListColumns();
}

BOOL CPropsDlg::IsItemInViewScene(const CVideoItem* item) const {
    if (item == nullptr || m_view == nullptr || m_view->m_owner == nullptr) {
        return FALSE;
    }
    ComPtr<CVideoPlaceConfig> scene;
    m_view->GetScene(scene, false);
    if (scene == nullptr) {
        return FALSE;
    }
    const auto holds = [item](const CVideoPlaceConfig& candidate) {
        return std::any_of(candidate.items.begin(), candidate.items.end(),
                           [item](const ComPtr<CVideoItem>& held) { return held.Get() == item; });
    };
    if (holds(*scene)) {
        return TRUE;
    }
    return std::any_of(scene->items.begin(), scene->items.end(),
                       [&](const ComPtr<CVideoItem>& held) {
                           const CVideoSource* source = held->source.Get();
                           return source != nullptr && source->type == SOURCE_KIND_GROUP &&
                                  source->nestedScene != nullptr && holds(*source->nestedScene);
                       });
}
