#include "htmlui/find_scene_item_by_id_text.h"

#include "items/video_item.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

ComPtr<CVideoItem> FindSceneItemByIdText(const CVideoDlg* previewWindow, const WCHAR* idText,
                                         bool recurse) {
    ComPtr<CVideoItem> item;
    if (previewWindow == nullptr || !previewWindow->m_shownScene || idText == nullptr) {
        return item;
    }
    previewWindow->m_shownScene->FindItemById(item, idText, recurse);
    return item;
}
