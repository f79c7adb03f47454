// An item's chain of picture effects: the content of an "effects" element, which is both the
// "effects" child of an item element and the whole document of the item property "effects".
//
//   <effects>
//     <effect id="..." cfg="..."><resource file="..."/><resource file="..."/></effect>
//   </effects>
//
// An effect id beginning with "internal:" names an engine effect; any other names an entry of the
// effect list. Each resource file is an extra input of its effect.
#pragma once

#include <list>

#include "common/xml/serialize_node.h"
#include "platform/text/cstring.h"

class CVideoItemEffectPlaceResource : public CXMLSerializable {
public:
    // "file", empty when absent. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString file;  // path of an extra input of the effect
};

class CVideoItemEffectPlace : public CXMLSerializable {
public:
    // "id" and "cfg", empty when absent, then the "resource" children. Gives the result of the
    // resource list.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString id;
    CString cfg;  // the effect's configuration, stored unchanged
    std::list<CVideoItemEffectPlaceResource> resources;
};

class CVideoItemEffectsPlace : public CXMLSerializable {
public:
    // The "effect" children, in order; reading replaces the chain. Gives the result of the list.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Takes over the other chain's effects, dropping its own, and leaves the other empty.
    // Nothing happens when `other` is this chain.
    void Swap(CVideoItemEffectsPlace& other);

    std::list<CVideoItemEffectPlace> effects;
};
