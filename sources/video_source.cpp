#include "sources/video_source.h"

#include <new>

#include "app/main_dialog.h"
#include "control/plugins/global_script_context.h"
#include "devices/audio_system_link.h"
#include "htmlui/script_dll_ctx.h"
#include "htmlui/web_content_downloads.h"
#include "sources/browser_source_callback.h"
#include "special/item_scripting.h"
#include "special/video_source_plugin.h"

namespace {

// The scene level the nested scene of a group shown by `itemElement` would stand at: one more
// than the "placement" elements around the item element.
int NestedSceneLevel(const haldor::xml::Node& itemElement) {
    int level = 1;
    for (haldor::xml::Node ancestor = itemElement.Parent(); ancestor;
         ancestor = ancestor.Parent()) {
        if (ancestor.IsElement() && ancestor.Name() == u"placement") {
            ++level;
        }
    }
    return level;
}

}  // namespace

CVideoSource::CVideoSource(HRESULT* status) {
    HRESULT hr = CreateVideoPlaceConfig(nestedScene);
    syncGroup = new (std::nothrow) CVideoSync();
    if (syncGroup) {
        syncGroupId = syncGroup->GetId();
    } else if (SUCCEEDED(hr)) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr) && status != nullptr) {
        *status = hr;
    }
    ApplyRunState();
}

// The owner's presentation is not told: a source goes last while the presentation releases its
// scenes, and it would be told from inside its own destruction.
CVideoSource::~CVideoSource() {
    Unload();
    if (syncGroup) {
        syncGroup->Remove(this);
    }
    CloseLauncher();
}

bool CVideoSource::ExchangeXml(CXMLSerializeNode& node) {
    bool exchanged = CVideoSourcePlace::ExchangeXml(node);
    if (nestedScene && type == SOURCE_KIND_GROUP) {
        if (NestedSceneLevel(node.node) > kMaxSceneNesting) {
            exchanged = false;
        } else {
            CXMLSerializeNode placement = node.GetChild(u"placement", NODE_ELEMENT, false);
            exchanged = placement.ExchangeCounted(nestedScene.Get()) && exchanged;
        }
    }
    if (node.loading && owner != nullptr && nestedScene) {
        if (type == SOURCE_KIND_GROUP) {
            owner->presentation.RegisterNestedScene(nestedScene.Get());
        } else {
            owner->presentation.UnregisterNestedScene(nestedScene.Get());
        }
    }
    return exchanged;
}

HRESULT CreateVideoSource(ComPtr<CVideoSource>& source) {
    source.Reset();
    HRESULT status = S_OK;
    CVideoSource* created = new (std::nothrow) CVideoSource(&status);
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    source = created;
    return status;
}
