#include "items/video_item.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/item_groups.h"
#include "items/overlay_callback.h"
#include "platform/base/guid_text.h"
#include "sources/engine_object_id.h"
#include "special/panorama_navigate.h"

CVideoItem::CVideoItem(IUnknown* outer, HRESULT* status, VideoSourceFactory makeSource)
    : ComObject(outer) {
    ComPtr<CVideoSource> created;
    const HRESULT hr = makeSource(created);
    if (FAILED(hr)) {
        if (status != nullptr) {
            *status = hr;
        }
    } else {
        created->AttachItem(this);
        source = std::move(created);
    }
    m_itemObjectId = NewEngineObjectId();
    m_overlayObjectId = NewEngineObjectId();
}

CVideoItem::~CVideoItem() {
    // Pages hear of the end while the item still has everything, its source included.
    if (HasHandlers(u"")) {
        CString guidText;
        GuidToString(guidText, id);
        CString script;
        script.Format(u"OnEvent('itemdestroyed', '%s');", guidText.GetString());
        RunScript(script, u"");
    }
    ClearHandlers();
    DetachSource();
    SetSource(nullptr);  // also leaves the source's item list, which does not count the item
    if (panoramaNavigator) {
        panoramaNavigator->m_item = nullptr;
    }
}

ULONG CVideoItem::NonDelegatingRelease() {
    // The overlay's callback takes a reference to the item under the link lock. The last release
    // counts down under it too, and first cuts the callback off, so that no callback revives a
    // dying item. The item then goes outside the lock: its overlay's browser thread, which its
    // destruction waits for, may be waiting for the lock in a callback. Any other release leaves
    // the item alive, so it counts down at once, without the lock.
    if (ULONG remaining = 0; ReleaseUnlessLast(remaining)) {
        return remaining;
    }
    {
        // A copy: the item, and its own copy, may be gone when the lock is let go.
        const std::shared_ptr<CCritSec> link = m_overlayLinkLock;
        CAutoLock lock(link.get());
        // The count before this release, read by taking a reference and giving it back.
        const ULONG held = ComObject::NonDelegatingAddRef() - 1;
        ComObject::NonDelegatingRelease();
        if (held > 1) {
            return ComObject::NonDelegatingRelease();
        }
        if (overlayCallback) {
            overlayCallback->Detach();
        }
    }
    return ComObject::NonDelegatingRelease();
}

bool CVideoItem::ExchangeXml(CXMLSerializeNode& node) {
    bool exchanged = true;
    if (source) {
        ExchangeOwnFields(node);
        // The source's attributes share the item's element and follow the item's own.
        CXMLSerializeNode sourceNode(node);
        exchanged = node.node && source->ExchangeXml(sourceNode);
        if (node.loading && node.node) {
            TakeShowPosition(source->fileShowPosition);
        }
    } else {
        CVideoItemPlace::ExchangeXml(node);  // always true
    }
    bool presetsExchanged = false;
    {
        CAutoLock hold(&m_presetLock);
        presetsExchanged = node.ExchangeCountedList(u"preset", presets, CreateVideoItemPreset);
        if (node.loading) {
            // The cached preset belonged to the replaced list.
            m_activePreset.Reset();
            m_activePresetKey = GUID_NULL;
        }
    }
    return exchanged && presetsExchanged;
}

HRESULT CVideoItem::CreateGroup(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                                const WCHAR* list, ComPtr<CVideoItem>* group) {
    return CreateGroupItem(scene, request, list, 0, group);
}

HRESULT CVideoItem::AddToGroup(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                               const WCHAR* list, ComPtr<CVideoItem>* group) {
    return CreateGroupItem(scene, request, list, 1, group);
}

void CVideoItem::SetSceneConfig(CVideoPlaceConfig* newScene) {
    scene = newScene;
    SetOwnerFromScene();
}

void CVideoItem::SetOwnerFromScene() {
    if (scene == nullptr || scene->owner == nullptr) {
        return;
    }
    owner.exchange(scene->owner);
    PropagateOwnerToSource();
}

void CVideoItem::PropagateOwnerToSource() {
    CHaldorDlg* const dialog = GetOwner();
    if (!source || dialog == nullptr) {
        return;
    }
    source->owner = dialog;
    if (!source->nestedScene) {
        return;
    }
    source->nestedScene->SetOwnerDialog(dialog);
    if (source->type == SOURCE_KIND_GROUP) {
        dialog->presentation.RegisterNestedScene(source->nestedScene.Get());
    } else {
        dialog->presentation.UnregisterNestedScene(source->nestedScene.Get());
    }
}

CCritSec* CVideoItem::GetRenderLock() const {
    CHaldorDlg* const dialog = GetOwner();
    return dialog != nullptr ? &dialog->m_renderLock : nullptr;
}

void CVideoItem::GetOutputSize(INT& width, INT& height) const {
    CHaldorDlg* const dialog = GetOwner();
    width = dialog != nullptr ? static_cast<INT>(dialog->OutputWidth()) : 0;
    height = dialog != nullptr ? static_cast<INT>(dialog->OutputHeight()) : 0;
}

CHaldorView* CVideoItem::FindShowingView() const {
    CHaldorDlg* const dialog = GetOwner();
    if (dialog == nullptr || scene == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<CHaldorView>& view : dialog->m_views) {
        const CVideoPlaceConfig* shown = view ? view->ShownScene() : nullptr;
        if (!view || !view->m_active || shown == nullptr) {
            continue;
        }
        if (shown == scene || shown->FindSceneSourceItemFor(*scene) != nullptr) {
            return view.get();
        }
    }
    return nullptr;
}

bool CVideoItem::IsInCurrentScene() const {
    CHaldorDlg* const dialog = GetOwner();
    if (dialog == nullptr || scene == nullptr || dialog->m_views.empty() ||
        !dialog->m_views.front() || dialog->m_views.front()->ShownScene() == nullptr) {
        return false;
    }
    const CVideoPlaceConfig& current = *dialog->m_views.front()->ShownScene();
    return &current == scene || current.FindSceneSourceItemFor(*scene) != nullptr;
}

HRESULT CVideoItem::DispatchFrameCallbacks() {
    for (auto callback = frameCallbacks.begin(); callback != frameCallbacks.end();) {
        if ((*callback)->OnItemFrame(placementText, this) == RPC_E_DISCONNECTED) {
            callback = frameCallbacks.erase(callback);
        } else {
            ++callback;
        }
    }
    return S_OK;
}

void CVideoItem::ReleaseRenderObjects() {
    childItems.clear();
    ownObject.Reset();
    DropOverlay();
    maskItem.Reset();
    lastTextSent.Empty();
    activeChildIndex = 0;
}

void CVideoItem::ClearCachedText() {
    CAutoLock hold(&m_itemLock);
    m_lastOverlayText.Empty();
}

HRESULT CreateVideoItem(ComPtr<CVideoItem>& item, VideoSourceFactory makeSource) {
    item.Reset();
    HRESULT status = S_OK;
    ComPtr<CVideoItem> created;
    try {
        created = new CVideoItem(nullptr, &status, makeSource);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(status)) {
        return status;  // `created` frees the item
    }
    item = std::move(created);
    return S_OK;
}

BOOL CropSourceSize(BOOL usable, const RectF* crop, INT rotateCanvas, float& width, float& height) {
    if (usable && crop != nullptr) {
        const float horizontal = crop->left + crop->right;
        const float vertical = crop->top + crop->bottom;
        if (horizontal <= 1 && vertical <= 1) {
            width *= 1 - horizontal;
            height *= 1 - vertical;
            if (horizontal == 1 || vertical == 1 || width == 0 || height == 0) {
                usable = 0;
            }
        } else {
            usable = 0;
        }
    }
    if (rotateCanvas == 90 || rotateCanvas == 270) {
        std::swap(width, height);
    }
    return usable;
}
