#include "scenes/scene_config.h"

#include <new>

// The items are objects of the scene-item subsystem; the scene makes them when it reads, and
// needs their type to release them and to clear their pointer back to it.
#include "items/video_item.h"
#include "platform/base/guid_text.h"

namespace {

HRESULT MakeItem(ComPtr<CVideoItem>& item) {
    return CreateVideoItem(item);
}

}  // namespace

CVideoPlaceConfig::CVideoPlaceConfig() {
    CoCreateGuid(&id);
}

CVideoPlaceConfig::~CVideoPlaceConfig() {
    DetachItems();
}

void CVideoPlaceConfig::DetachItems() {
    // An item that someone else still holds must not keep pointing at a scene that dropped it.
    for (const ComPtr<CVideoItem>& item : items) {
        if (item && item->scene == this) {
            item->scene = nullptr;
        }
    }
}

void CVideoPlaceConfig::SetOwnerDialog(CHaldorDlg* dialog) {
    if (dialog == nullptr) {
        return;
    }
    owner = dialog;
    for (const ComPtr<CVideoItem>& item : items) {
        item->scene = this;
        item->SetOwnerFromScene();
    }
}

void FormatSceneTitle(CString& title, const CVideoPlaceConfig* scene) {
    title.Format(u"Scene: %s", scene != nullptr ? scene->name.GetString() : u"");
}

const CVideoItem* CVideoPlaceConfig::FindSceneSourceItemFor(
    const CVideoPlaceConfig& heldScene) const {
    for (const ComPtr<CVideoItem>& candidate : items) {
        const CVideoSource* source = candidate->source.Get();
        if (source != nullptr && source->type == SOURCE_KIND_GROUP &&
            source->nestedScene.Get() == &heldScene) {
            return candidate.Get();
        }
    }
    return nullptr;
}

bool CVideoPlaceConfig::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
    GUID freshId = GUID_NULL;
    if (node.loading) {
        CoCreateGuid(&freshId);
    }
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, freshId);
    node.ExchangeField(u"preset_id", NODE_ATTRIBUTE, preset_id, GUID_NULL);
    node.ExchangeField(u"preset_trtime", NODE_ATTRIBUTE, preset_trtime, 0);
    node.ExchangeField(u"preset_trfunc", NODE_ATTRIBUTE, preset_trfunc, CString());
    node.ExchangeField(u"defpos", NODE_ATTRIBUTE, defpos, 0);
    if (node.options.contains(u"stats")) {
        node.ExchangeField(u"FramesRendered", NODE_ATTRIBUTE, FramesRendered, 0);
        node.ExchangeField(u"FramesPresented", NODE_ATTRIBUTE, FramesPresented, 0);
    }

    if (node.loading) {
        DetachItems();
    }
    const bool itemsExchanged = node.ExchangeCountedList(u"item", items, MakeItem);
    if (node.loading) {
        for (const ComPtr<CVideoItem>& item : items) {
            item->SetSceneConfig(this);
        }
    }
    const bool presetsExchanged = node.ExchangeCountedList(u"preset", presets, ReadScenePreset);

    node.ExchangeField(u"trid", NODE_ATTRIBUTE, trid, CString());
    node.ExchangeField(u"trtime", NODE_ATTRIBUTE, trtime, 0);
    return itemsExchanged && presetsExchanged;
}

HRESULT CreateVideoPlaceConfig(ComPtr<CVideoPlaceConfig>& scene) {
    scene.Reset();
    CVideoPlaceConfig* created = new (std::nothrow) CVideoPlaceConfig();
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    scene = created;
    return S_OK;
}
