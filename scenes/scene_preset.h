// Scene presets: named alternative layouts of a scene's items. What a preset holds for each
// item lives in the item (records/item_presets.h), found by the preset's id.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CScenePreset : public ComObject<IXMLSerializable> {
public:
    // Unnamed, with the all-zero id until it is given one.
    CScenePreset() = default;

    // The attributes "name", "id" and "trtime" of a "preset" element; an absent id reads as all
    // zero, not as a new one. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString name;
    GUID id = GUID_NULL;  // what item presets name the preset by
    INT trtime = 0;       // milliseconds of the change to this preset
};

// Releases what `preset` held and stores a new preset with a new id there. S_OK; E_OUTOFMEMORY
// with `preset` empty; or the failure of the GUID generator, with the preset stored all the same
// (its id all zero, which names the scene's own layout: a caller must not keep it).
HRESULT CreateScenePreset(ComPtr<CScenePreset>& preset);
// The same for a preset whose fields a presentation is about to read: no id is drawn.
HRESULT ReadScenePreset(ComPtr<CScenePreset>& preset);
