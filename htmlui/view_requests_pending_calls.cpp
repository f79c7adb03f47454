#include "htmlui/view_requests_pending_calls.h"

#include <vector>

#include "common/util/text_split.h"
#include "htmlui/find_scene_item_by_id_text.h"
#include "items/video_item.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

HRESULT RemoveItemListOfView(CVideoDlg& /*preview*/, const CString& /*list*/) {
    return E_NOTIMPL;
}

HRESULT SetHighlightedItemOfView(CVideoDlg& preview, CVideoItem* item) {
    if (preview.m_highlightedItem == item) {
        return 1;
    }
    preview.m_highlightedItem = item;
    return 0;
}

HRESULT SelectItemsOfViewByIds(CVideoDlg& preview, const CString& ids) {
    std::vector<ComPtr<CVideoItem>> selection;
    if (!ids.IsEmpty()) {
        std::vector<CString> pieces;
        SplitStringToVector(pieces, ids.GetString(), u',');
        for (const CString& id : pieces) {
            ComPtr<CVideoItem> item = FindSceneItemByIdText(&preview, id.GetString(), true);
            if (!item) {
                return E_INVALIDARG;
            }
            selection.push_back(std::move(item));
        }
    }
    preview.m_selection = std::move(selection);
    if (preview.m_shownScene) {
        preview.m_shownScene->NotifyChanged();
    }
    return S_OK;
}

void SendSourcesListToPages(CVideoDlg& /*preview*/) {}
