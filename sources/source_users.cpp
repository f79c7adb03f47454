// The items that use a source: the user counts that start and unload it, and what follows a
// change of its text for every item, and the scenes that redraw after a change.
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "sources/video_source.h"

bool CVideoSource::AddShownUse(HRESULT& started) {
    ++shownUsers;
    ApplyRunState();
    if (shownUsers == 1 && heldHiddenUsers <= 0) {
        started = Start();
        return true;
    }
    return false;
}

bool CVideoSource::AddHiddenUse(HRESULT& started) {
    ++heldHiddenUsers;
    if (heldHiddenUsers == 1 && shownUsers <= 0) {
        started = Start();
        return true;
    }
    return false;
}

void CVideoSource::ReleaseHiddenUse() {
    --heldHiddenUsers;
    if (heldHiddenUsers == 0 && shownUsers <= 0) {
        Unload();
    }
}

void CVideoSource::ActivateActiveItems() {
    // Activation may move items between sources; the snapshot keeps them and this source alive.
    const ComPtr<CVideoSource> self(this);
    const std::vector<ComPtr<CVideoItem>> snapshot(items.begin(), items.end());
    for (const ComPtr<CVideoItem>& entry : snapshot) {
        if (entry->active != 0) {
            entry->Activate(false);
        }
    }
}

void CVideoSource::PushItemRenderObjects() {
    const ComPtr<CVideoSource> self(this);
    const std::vector<ComPtr<CVideoItem>> snapshot(items.begin(), items.end());
    for (const ComPtr<CVideoItem>& entry : snapshot) {
        entry->PushRenderObject();
    }
}

void CVideoSource::UpdateItemRenders() {
    const ComPtr<CVideoSource> self(this);
    const std::vector<ComPtr<CVideoItem>> snapshot(items.begin(), items.end());
    for (const ComPtr<CVideoItem>& entry : snapshot) {
        entry->UpdateRender();
    }
}

// The first item gets a new source of its own for the text and kind; the others attach to it.
void CVideoSource::MoveItemsToNewSource(const WCHAR* text, SourceKind kind) {
    const ComPtr<CVideoSource> self(this);
    const std::vector<ComPtr<CVideoItem>> snapshot(items.begin(), items.end());
    ComPtr<CVideoSource> newSource;
    for (const ComPtr<CVideoItem>& entry : snapshot) {
        if (newSource) {
            entry->AttachSource(newSource.Get());
            continue;
        }
        entry->ChangeSource(text, kind);
        newSource = entry->source;
    }
}

// Each scene that holds one of the items redraws once, however many of the items it holds.
void CVideoSource::RefreshScenesOfItems() {
    const ComPtr<CVideoSource> self(this);
    ::RefreshScenesOfItems(this);
}
