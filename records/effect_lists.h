// The picture effects the render engine can run, in three lists read from files installed
// beside the executable: scene transitions, item edge effects and item effects. A file's root
// element "configuration" holds one element per effect, named after its list ("transition",
// "edgeeffect" or "effect"), with the attributes "id" and "name" and the child elements
// "pixelshader" and "vertexshader" whose texts are the shader sources.
#pragma once

#include <map>
#include <vector>

#include "common/xml/serialize_node.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"
#include "platform/text/cstring.h"

// One effect. Copying it shares the engine object.
class CJXEffectTransition : public CXMLSerializable {
public:
    // "id" and "name" as attributes, then "pixelshader" and "vertexshader" as the texts of child
    // elements, each empty when absent. On reading, spaces around the id and the name are
    // dropped; the shader sources are kept exactly. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString id;  // the key the effect is found by
    CString name;
    CString pixelshader;  // the engine object is made from this source
    CString vertexshader;
    // Run-time members of the entry's users, carried along when the list is rebuilt.
    INT command_id = 0;
    CString runtime_text;
    // The pixel-shader object the render engine made for the effect; none until registered.
    ComPtr<IUnknown> engine_object;
};

class CJXEffectTransitionList : public CXMLSerializable {
public:
    // `elementName` names the entries in the list's file.
    explicit CJXEffectTransitionList(const CString& elementName) : element_name(elementName) {}

    // The entries are the children of the node's element named `element_name`. On reading they
    // replace `entries`, keyed by id, a later entry replacing an earlier one of the same id;
    // `entry_list` stages them in document order. Gives the result of the list exchange.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    std::map<CString, CJXEffectTransition> entries;  // by id, in ascending ordinal order
    CString element_name;
    std::vector<CJXEffectTransition> entry_list;
};

// "<executable folder>\Haldor\<file>" of the list whose entries have that element name:
// transitions.re3, edgeeffects.re3 or effects.re3. Empty for another name.
CString EffectListFilePath(const CString& elementName);

// What reading an effect document gave.
struct EffectListDocument {
    bool loaded = false;     // the document could be read and is well-formed
    CString text;            // the whole document as the XML layer writes it back
    bool exchanged = false;  // it has the root "configuration" and the list read with true
};

// Reads the effect document at the path (with `isFile`) or in the text into the list. A document
// that cannot be loaded leaves the list as it was; one without the root element "configuration"
// is kept as text but not read.
EffectListDocument ReadEffectListDocument(CJXEffectTransitionList& list, const CString& source,
                                          bool isFile);
