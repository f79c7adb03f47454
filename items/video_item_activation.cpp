// Items as users of their sources: activation, the shown and hidden counts, moving to another
// source, deferred loading and reloading.
#include <vector>

#include "app/main_dialog.h"
#include "items/item_pending_calls.h"
#include "items/video_item.h"
#include "records/object_id.h"

namespace {

// Adds the item to the count its hidden flag names; true when that started the source.
bool AddSourceUse(CVideoSource& source, INT countedHidden, HRESULT& started) {
    return countedHidden != 0 ? source.AddHiddenUse(started) : source.AddShownUse(started);
}

void RemoveSourceUse(CVideoSource& source, INT countedHidden) {
    if (countedHidden != 0) {
        source.ReleaseHiddenUse();
    } else {
        source.ReleaseShownUse();
    }
}

bool IsBrowserLike(SourceKind kind) {
    return kind == SOURCE_KIND_ACTIVEX || kind == SOURCE_KIND_WEB_PAGE ||
           kind == SOURCE_KIND_3D_FILE;
}

}  // namespace

HRESULT CVideoItem::Activate(bool restart) {
    ReleaseRenderObjects();
    if (!source) {
        return E_POINTER;
    }
    HRESULT started = S_OK;
    if (active != 0) {
        if (restart) {
            started = source->Start();
        }
    } else {
        active = 1;
        const bool didStart = AddSourceUse(*source, countedHidden, started);
        if (restart && !didStart) {
            started = source->Start();
        }
    }
    if (FAILED(started)) {
        ReleaseRenderObjects();
        UpdateRender();
        return started;
    }
    const HRESULT children = ChoosePlaceholderChildren();
    if (FAILED(children)) {
        return children;
    }
    UpdateMaskItem();
    UpdatePanorama();
    CreateFileOverlay();
    UpdateRender();
    return started;
}

HRESULT CVideoItem::UpdateMaskItem() {
    if (edgeeffectmask.IsEmpty() || active == 0) {
        maskItem.Reset();
        return S_OK;
    }
    if (!maskItem) {
        const HRESULT made = CreateVideoItem(maskItem);
        if (FAILED(made)) {
            return made;  // the item goes on without a mask
        }
    }
    maskItem->scene = scene;
    maskItem->owner = scene != nullptr && scene->owner != nullptr ? scene->owner : GetOwner();
    maskItem->PropagateOwnerToSource();
    HRESULT hr =
        maskItem->source->SetSourceText(edgeeffectmask.GetString(), SOURCE_KIND_MEDIA_FILE);
    if (SUCCEEDED(hr)) {
        hr = maskItem->Activate(true);
    }
    if (FAILED(hr)) {
        maskItem.Reset();
    }
    return hr;
}

void CVideoItem::DetachSource() {
    ReleaseRenderObjects();
    if (active == 0) {
        return;
    }
    active = 0;
    if (source) {
        RemoveSourceUse(*source, countedHidden);
    }
}

void CVideoItem::ResetActivation() {
    loadPending = 0;
    DetachSource();
}

void CVideoItem::SetHiddenHold(INT hold) {
    if (hold != holdHidden && activeChildIndex > 0 &&
        static_cast<std::size_t>(activeChildIndex) <= childItems.size()) {
        childItems[static_cast<std::size_t>(activeChildIndex) - 1]->SetHiddenHold(hold);
    }
    holdHidden = hold;
    UpdateHiddenState();
}

void CVideoItem::UpdateHiddenState() {
    // An item fading out during a transition is still seen until the transition ends.
    const INT hidden =
        holdHidden != 0 || (GetAnimatedVisible() == 0 && itemTransitionRunning == 0) ? 1 : 0;
    if (hidden == countedHidden) {
        return;
    }
    countedHidden = hidden;
    if (source && active != 0) {
        // The item stays a user throughout, so neither step starts or unloads the source.
        HRESULT unused = S_OK;
        if (hidden != 0) {
            source->AddHiddenUse(unused);
            source->ReleaseShownUse();
        } else {
            source->AddShownUse(unused);
            source->ReleaseHiddenUse();
        }
    }
    if (overlayObject) {
        ComPtr<ICefBrowser> browser;
        if (SUCCEEDED(overlayObject.As(&browser))) {
            browser->SetHidden(countedHidden);
        }
    }
}

void CVideoItem::SetSource(CVideoSource* newSource) {
    if (source) {
        const ComPtr<CVideoSource> old = std::move(source);
        if (active != 0) {
            RemoveSourceUse(*old, countedHidden);
        }
        old->DetachItem(this);
    }
    if (newSource == nullptr) {
        return;
    }
    source = newSource;
    PropagateOwnerToSource();
    if (scene != nullptr && !scene->placeholder && IsBrowserLike(source->type) &&
        (source->BrowserSizeX <= 0 || source->BrowserSizeY <= 0) &&
        source->CountActiveItems() > 0) {
        source->ApplyBrowserSize();
    }
    source->AttachItem(this);
    if (active != 0) {
        HRESULT unused = S_OK;
        AddSourceUse(*source, countedHidden, unused);
    }
}

HRESULT CVideoItem::AttachSource(CVideoSource* newSource) {
    if (newSource == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CVideoSource> attached(newSource);
    const bool shared = (source && !GetItemSourceKind(source->type, source->item).IsEmpty()) ||
                        !GetItemSourceKind(newSource->type, newSource->item).IsEmpty();
    SetSource(newSource);
    if (active != 0) {
        Activate(false);
    }
    FollowSourceChange(shared);
    return S_OK;
}

HRESULT CVideoItem::SetSourceAndReload(const WCHAR* text, SourceKind kind) {
    if (!source) {
        return E_POINTER;
    }
    const HRESULT hr = source->SetSourceText(text, kind);
    if (FAILED(hr)) {
        return hr;
    }
    return Activate(true);
}

HRESULT CVideoItem::SetResourceSource(HRSRC resource, SourceKind kind) {
    if (resource == nullptr || !source) {
        return E_POINTER;
    }
    source->item.Empty();
    source->builtInPicture = resource;
    source->type = kind;
    INT animated = 0;
    source->type = source->ResolveKind(animated);
    PropagateOwnerToSource();
    return Activate(true);
}

void CVideoItem::Reactivate() {
    loadPending = 1;
    if (!source) {
        return;
    }
    if (GetVisible() != 0 || IsBrowserLike(source->type) || NeedsNoReload()) {
        ReloadSource();
    }
}

bool CVideoItem::NeedsNoReload() const {
    return source && source->keeploaded != 0 &&
           GetItemSourceKind(source->type, source->item).IsEmpty();
}

void CVideoItem::RunPendingLoad() {
    if (loadPending == 0) {
        return;
    }
    ReloadSource();
    if (CHaldorDlg* const dialog = GetOwner()) {
        SelectForegroundGameSource(*dialog);
    }
}

void CVideoItem::ReloadSource() {
    loadPending = 0;
    if (!source) {
        return;
    }
    const ComPtr<CVideoSource> used = source;
    if (used->shownUsers > 0 || used->heldHiddenUsers > 0) {
        if (active == 0) {
            Activate(false);
        }
        const bool mipmaps = used->UsesMipmaps();
        for (IRenderObject* object : {ownObject.Get(), used->rotationWrapper.Get()}) {
            if (object != nullptr) {
                object->SetBoolProperty(u"params\\mipmaps", mipmaps ? 1 : 0);
            }
        }
        used->ApplyGameCaptureParams(1);
    } else {
        const CString text = used->item;
        SetSourceAndReload(text.GetString(), used->type);
    }
    ApplyPinnedSettings(PushRenderObjectIfActive);
    used->ApplyStreamDelay();
    used->ApplyFrameRateConversion();
    used->ApplyAudioDelay();
    used->ApplyAudioGain();
    used->ReapplySettings();
    used->ApplyScreenCaptureParams(0);
    used->ApplyVolume();
    CreateFileOverlay();
}

HRESULT CVideoItem::RebuildAll() {
    ApplyColorMatrix();
    ApplyPinnedSettings(PushRenderObjectIfActive);
    return PushRenderObject();
}

void CVideoItem::PushRenderObjectIfActive(CVideoItem& item) {
    if (item.active != 0) {
        item.PushRenderObject();
    }
}

void CVideoItem::PostProcessIfActive(CVideoItem& item) {
    if (item.active != 0) {
        item.ApplyPostProcessRegisters();
    }
}

void CVideoItem::PostProcessAlways(CVideoItem& item) {
    item.ApplyPostProcessRegisters();
}

void CVideoItem::UpdateMaskIfActive(CVideoItem& item) {
    if (item.active != 0) {
        item.UpdateMaskItem();
        item.PushRenderObject();
    }
}
