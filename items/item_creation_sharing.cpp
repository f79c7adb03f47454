#include "items/item_creation_sharing.h"

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "records/object_id.h"
#include "scenes/scene_config.h"

namespace item_creation_sharing {

// The source of the presentation that the new source `own` (of sharing kind `key`) gives way
// to; none when it keeps its own. Its id is renewed where it repeats an id it does not share.
ComPtr<CVideoSource> FindSourceToShare(CHaldorDlg& owner, CVideoSource& own, const CString& key,
                                       const ItemAddRequest& request) {
    ComPtr<CVideoSource> found;
    owner.presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& other : scene->items) {
            CVideoSource* source = other->source.Get();
            if (found || source == nullptr || source == &own) {
                continue;
            }
            if (!key.IsEmpty()) {
                if (source->type == own.type && source->item.CompareNoCase(own.item) == 0) {
                    found = source;
                } else if (source->srcid == own.srcid) {
                    UuidCreate(&own.srcid);
                }
            } else if (source->srcid == own.srcid) {
                if (request.share != 0 && own.type != SOURCE_KIND_GROUP) {
                    found = source;
                } else {
                    UuidCreate(&own.srcid);
                }
            }
        }
    });
    return found;
}

// Registers the shared source under its sharing id unless the owner has it; gives the id when
// this call made the entry.
CString RegisterSharedSource(CHaldorDlg& owner, CVideoItem& item, const CString& key) {
    CVideoSource& source = *item.source;
    CAutoLock sourcesLock(&owner.m_sourcesLock);
    const CString id = source.BuildObjectId();
    CString registered;
    auto entry = owner.m_preloadedSources.find(id);
    if (entry == owner.m_preloadedSources.end()) {
        if (SUCCEEDED(
                owner.PreloadSource(owner.m_preloadedSources, source, owner.m_sourceGraphsDirty))) {
            registered = id;
        }
        entry = owner.m_preloadedSources.find(id);
    }
    if (entry != owner.m_preloadedSources.end() && source.CountActiveItems() == 1 &&
        key == kExternalSourceSharingKind && !entry->second.externalSource.name.IsEmpty() &&
        item.scene != nullptr) {
        item.scene->MakeUniqueItemName(source.name, entry->second.externalSource.name.GetString());
    }
    return registered;
}

}  // namespace item_creation_sharing

void ShareOrRegisterSource(CVideoItem& item, const ItemAddRequest& request, NewItemGuard& guard) {
    CHaldorDlg* owner = item.GetOwner();
    if (owner == nullptr || !item.source) {
        return;
    }
    const CString key = GetItemSourceKind(item.source->type, item.source->item);
    if (const ComPtr<CVideoSource> shared =
            item_creation_sharing::FindSourceToShare(*owner, *item.source, key, request)) {
        item.SetSource(shared.Get());
    }
    for (CVideoItem* other : item.source->items) {
        if (other != &item) {
            other->ApplyPinnedSettings(CVideoItem::PushRenderObjectIfActive);
            break;
        }
    }
    if (!key.IsEmpty()) {
        guard.registeredId = item_creation_sharing::RegisterSharedSource(*owner, item, key);
    }
}

NewItemGuard::~NewItemGuard() {
    if (m_kept) {
        return;
    }
    m_item.ResetActivation();
    CHaldorDlg* owner = m_item.GetOwner();
    if (owner == nullptr || !m_item.source) {
        return;
    }
    CVideoSource& source = *m_item.source;
    if (CVideoPlaceConfig* group = m_item.GetGroupScene();
        group != nullptr && source.items.size() == 1) {
        owner->presentation.UnregisterNestedScene(group);
    }
    if (registeredId.IsEmpty() || source.shownUsers > 0 || source.heldHiddenUsers > 0) {
        return;
    }
    CAutoLock sourcesLock(&owner->m_sourcesLock);
    const auto entry = owner->m_preloadedSources.find(registeredId);
    if (entry != owner->m_preloadedSources.end()) {
        entry->second.ReleaseDeviceGraphs(nullptr);
        owner->m_preloadedSources.erase(entry);
    }
}
