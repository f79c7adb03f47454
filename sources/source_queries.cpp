// The small questions other parts of the program ask a source about its items and owner.

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/kernel/wait.h"
#include "sources/video_source.h"

namespace {

CHaldorDlg* FirstItemOwner(const haldor::InsertionOrderedSet<CVideoItem*>& items) {
    return items.empty() ? nullptr : items.front()->GetOwner();
}

// The scene the owner's program view shows, when that view exists and renders. While the views
// are let go at shut-down the program view may already be gone: a view transition's clip lets go
// of its source then.
CVideoPlaceConfig* CurrentScene(const CHaldorDlg* owner) {
    if (owner == nullptr || owner->m_views.empty() || !owner->m_views.front() ||
        !owner->m_views.front()->m_active) {
        return nullptr;
    }
    return owner->m_views.front()->ShownScene();
}

// Whether the item shows under its scene's current preset. The preset in use is a cache both the
// UI and render threads refresh, so reading it is no change of the item.
bool IsItemVisible(const CVideoItem& item) {
    return const_cast<CVideoItem&>(item).GetVisible() != 0;
}

// Whether `item` is in the current scene, directly or through a scene-source item there; with
// `visibleOnly` both the item and that scene-source item must be visible.
bool InCurrentScene(const CVideoItem& item, CVideoPlaceConfig* current, bool visibleOnly) {
    if (item.scene == nullptr || (visibleOnly && !IsItemVisible(item))) {
        return false;
    }
    if (item.scene == current) {
        return true;
    }
    const CVideoItem* showing = current->FindSceneSourceItemFor(*item.scene);
    return showing != nullptr && (!visibleOnly || IsItemVisible(*showing));
}

bool AnyItemInCurrentScene(const CVideoSource& source, bool visibleOnly) {
    CVideoPlaceConfig* current = CurrentScene(source.owner);
    if (current == nullptr) {
        return false;
    }
    for (const CVideoItem* item : source.items) {
        if (InCurrentScene(*item, current, visibleOnly)) {
            return true;
        }
    }
    return false;
}

}  // namespace

SIZE CVideoSource::GetOwnerResolution() const {
    const CHaldorDlg* itemOwner = FirstItemOwner(items);
    if (itemOwner == nullptr) {
        return SIZE{0, 0};
    }
    return SIZE{static_cast<LONG>(itemOwner->OutputWidth()),
                static_cast<LONG>(itemOwner->OutputHeight())};
}

CCritSec* CVideoSource::GetRenderLock() const {
    CHaldorDlg* itemOwner = FirstItemOwner(items);
    return itemOwner == nullptr ? nullptr : &itemOwner->m_renderLock;
}

INT CVideoSource::CountActiveItems() const {
    INT count = 0;
    for (const CVideoItem* item : items) {
        // Items of the scenes the previews make for themselves use no source of the user's.
        if (item->scene == nullptr || !item->scene->placeholder) {
            ++count;
        }
    }
    return count;
}

bool CVideoSource::UsesMipmaps() const {
    return mipmaps != 0 || type == SOURCE_KIND_GROUP;
}

DWORD CVideoSource::GetUnsignalledState() const {
    if (launcherHandle == nullptr || WaitForSingleObject(launcherHandle, 0) != WAIT_TIMEOUT) {
        return 0;
    }
    return launcherProcessId;
}

bool CVideoSource::IsTextShownInMainView() const {
    CVideoPlaceConfig* current = CurrentScene(owner);
    if (current == nullptr) {
        return false;
    }
    CString text = item;
    text.MakeLower();
    const auto showsText = [&text](const CVideoItem& candidate) {
        if (!candidate.source) {
            return false;
        }
        CString other = candidate.source->item;
        other.MakeLower();
        return other == text;
    };
    for (const ComPtr<CVideoItem>& placed : current->items) {
        const bool visible = IsItemVisible(*placed);
        if (visible && showsText(*placed)) {
            return true;
        }
        const CVideoSource* group = placed->source.Get();
        if (!visible || group == nullptr || group->type != SOURCE_KIND_GROUP ||
            !group->nestedScene) {
            continue;
        }
        for (const ComPtr<CVideoItem>& child : group->nestedScene->items) {
            if (IsItemVisible(*child) && showsText(*child)) {
                return true;
            }
        }
    }
    return false;
}

bool CVideoSource::IsUsedInCurrentScene() const {
    return AnyItemInCurrentScene(*this, false);
}

bool CVideoSource::IsVisibleInCurrentScene() const {
    return AnyItemInCurrentScene(*this, true);
}

bool CVideoSource::AnyItemHasHandlers() const {
    // Pages subscribe to an item's notices under the empty event name.
    for (CVideoItem* item : items) {
        if (item->HasHandlers(u"")) {
            return true;
        }
    }
    return false;
}

INT CVideoSource::GetFinishAction() const {
    return playlistLoop != 0 && playlist.size() < 2 ? 2 : OpWhenFinished;
}

void CVideoSource::CloseLauncher() {
    if (launcherHandle != nullptr) {
        CloseHandle(launcherHandle);
        launcherHandle = nullptr;
    }
    launcherProcessId = 0;
}

void CVideoSource::AttachItem(CVideoItem* item) {
    CAutoLock lock(&itemsLock);
    items.Insert(item);
}

void CVideoSource::DetachItem(CVideoItem* item) {
    CAutoLock lock(&itemsLock);
    items.Erase(item);
}

CString CVideoSource::ItemList() const {
    CAutoLock lock(&itemsLock);
    CString text;
    for (const CVideoItem* item : items) {
        WCHAR id[GUID_STRING_BUFFER] = {};
        StringFromGUID2(item->id, id, GUID_STRING_BUFFER);
        if (!text.IsEmpty()) {
            text += u',';
        }
        text += id;
    }
    return text;
}
