#include "records/item_effects.h"

bool CVideoItemEffectPlaceResource::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"file", NODE_ATTRIBUTE, file, CString());
    return true;
}

bool CVideoItemEffectPlace::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, CString());
    node.ExchangeField(u"cfg", NODE_ATTRIBUTE, cfg, CString());
    return node.ExchangeList(u"resource", resources);
}

bool CVideoItemEffectsPlace::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeList(u"effect", effects);
}

void CVideoItemEffectsPlace::Swap(CVideoItemEffectsPlace& other) {
    if (&other == this) {
        return;
    }
    effects.clear();
    effects.swap(other.effects);
}
