#include "scenes/presentation.h"

#include <algorithm>

#include "items/video_item.h"

namespace {

HRESULT MakeScene(ComPtr<CVideoPlaceConfig>& scene) {
    return CreateVideoPlaceConfig(scene);
}

}  // namespace

bool CGlobalScriptProperties::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeStringMap(u"presproperty", presproperty);
}

bool CVideoPlacementXML::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"cur", NODE_ATTRIBUTE, cur, 0);
    const bool scenesExchanged = node.ExchangeCountedList(u"placement", placements, MakeScene);
    node.ExchangeField(u"global", NODE_ELEMENT, global);
    const bool propertiesExchanged = node.ExchangeMap(u"scriptproperty", scriptproperty);

    if (node.loading) {
        // The scenes were made without owner while they were read.
        for (const ComPtr<CVideoPlaceConfig>& scene : placements) {
            scene->SetOwnerDialog(owner);
        }
    }
    return scenesExchanged && propertiesExchanged;
}

void CVideoPlacementXML::RegisterNestedScene(CVideoPlaceConfig* scene) {
    const auto listed = [scene](const ComPtr<CVideoPlaceConfig>& entry) {
        return entry.Get() == scene;
    };
    if (scene == nullptr || std::any_of(nestedScenes.begin(), nestedScenes.end(), listed)) {
        return;
    }
    nestedScenes.emplace_back(scene);
}

void CVideoPlacementXML::UnregisterNestedScene(CVideoPlaceConfig* scene) {
    std::erase_if(nestedScenes, [scene](const ComPtr<CVideoPlaceConfig>& listed) {
        return listed.Get() == scene;
    });
}
