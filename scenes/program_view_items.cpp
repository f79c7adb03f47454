#include "scenes/program_view_items.h"

#include "app/main_dialog.h"
#include "dialogs/screen_sel_dlg.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"

namespace program_view_items {

ComPtr<CVideoPlaceConfig> ProgramScene(CHaldorDlg& dialog) {
    ComPtr<CVideoPlaceConfig> scene;
    if (!dialog.m_views.empty() && dialog.m_views[0]) {
        dialog.m_views[0]->GetScene(scene, false);
    }
    return scene;
}

}  // namespace program_view_items

CVideoItem* AddItemToProgramView(CHaldorDlg& dialog, INT sourceKind, const WCHAR* name,
                                 const WCHAR* sourceText, const WCHAR* origin) {
    const ComPtr<CVideoPlaceConfig> scene = program_view_items::ProgramScene(dialog);
    ComPtr<CVideoItem> item;
    if (!scene || FAILED(CreateItemFromSpec(scene.Get(), InteractiveAddRequest(origin), sourceText,
                                            name, static_cast<SourceKind>(sourceKind), &item))) {
        return nullptr;
    }
    return item.Get();
}

CVideoItem* AddScreenRegionToProgramView(CHaldorDlg& dialog, const CScreenSelDlg& picked,
                                         const WCHAR* origin) {
    const ComPtr<CVideoPlaceConfig> scene = program_view_items::ProgramScene(dialog);
    ComPtr<CVideoItem> item;
    if (!scene ||
        FAILED(ScreenItemFromWindow(scene.Get(), InteractiveAddRequest(origin),
                                    picked.m_targetWindow, picked.m_selection, picked.m_clientArea,
                                    picked.m_desktopName.GetString(), &item))) {
        return nullptr;
    }
    return item.Get();
}
