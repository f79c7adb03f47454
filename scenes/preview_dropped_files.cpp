// Files and folders dropped on the preview become items of the shown scene; items made for the
// host control interface go the same way.
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "dialogs/dropped_path_walk.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/mfc/dropped_files.h"
#include "platform/ui/message_box.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

// A drop's walk: each folder once, however it is reached, and no more files and folder entries
// than the limits, so dropping a disk's root neither loops nor floods the scene.
struct CVideoDlg::DropWalk {
    explicit DropWalk(size_t fileLimit) : paths(16 * fileLimit), filesLeft(fileLimit) {}

    DroppedPathWalk paths;
    size_t filesLeft;
};

namespace preview_dropped_files {

// The view shows a scene that takes new items.
bool ShowsScene(const CHaldorView& view, const SceneUseRef& shown) {
    return view.m_currentSceneRef.number != SceneRef::kNone && shown.Get() != nullptr;
}

}  // namespace preview_dropped_files

void CVideoDlg::OnDropFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    DropWalk walk(kMaxDroppedFiles);
    CString failed;
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::u16string path(length + 1, u'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        const CString text(path.c_str());
        if (FAILED(AddDroppedPathWithin(text, walk)) && failed.IsEmpty()) {
            failed = text;
        }
    }
    DragFinish(drop);
    // A file that gives no item is said, not dropped in silence.
    if (!failed.IsEmpty()) {
        CString message;
        message.Format(u"Could not add \"%s\".", failed.GetString());
        MessageBoxW(GetSafeHwnd(), message.GetString(), nullptr, MB_OK | MB_ICONWARNING);
    }
}

HRESULT CVideoDlg::AddDroppedPath(const CString& path, size_t fileLimit) {
    DropWalk walk(fileLimit);
    return AddDroppedPathWithin(path, walk);
}

HRESULT CVideoDlg::AddDroppedPathWithin(const CString& path, DropWalk& walk) {
    HRESULT failure = S_OK;
    const int result = WalkDroppedPath(path, walk.paths, [&](const CString& reached, bool folder) {
        if (folder) {
            return 0;
        }
        if (walk.filesLeft == 0 || !preview_dropped_files::ShowsScene(*m_view, m_shownScene)) {
            return 1;
        }
        --walk.filesLeft;
        failure = AddItem(InteractiveAddRequest(u"drag_drop"), reached.GetString(), nullptr,
                          SOURCE_KIND_MEDIA_FILE, nullptr);
        return FAILED(failure) ? -1 : 0;
    });
    return FAILED(failure) ? failure : result;
}

HRESULT CVideoDlg::AddItem(const ItemAddRequest& request, const WCHAR* spec,
                           const WCHAR* displayName, INT kind, ComPtr<CVideoItem>* item) {
    if (!preview_dropped_files::ShowsScene(*m_view, m_shownScene)) {
        return E_UNEXPECTED;
    }
    return CreateItemFromSpec(m_shownScene.Get(), request, spec, displayName, kind, item);
}

HRESULT CVideoDlg::AddItemFromProcess(const ItemAddRequest& request,
                                      const CZorvicGameSourceXML_src& process, INT trackActive,
                                      const WCHAR* options, ComPtr<CVideoItem>* item) {
    if (!preview_dropped_files::ShowsScene(*m_view, m_shownScene)) {
        return E_UNEXPECTED;
    }
    return CreateItemFromProcess(m_shownScene.Get(), request, process, trackActive, options, item);
}
