// Item presets: what one scene preset holds for one item. An item keeps one preset per scene
// preset it takes part in, found by the scene preset's id, and writes them as its "preset"
// children.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "records/item_packed_texts.h"

// The item's values that follow a preset; meanings and units as in CVideoItemPlace.
class CVideoItemPresetConfig : public CXMLSerializable {
public:
    // "pos" and "crop" as rectangle texts whatever the mode (parsed from zeros, an absent one as
    // the empty text); "visible" (default 1), "alpha" (255), the colour corrections and
    // rotations (0); "id", kept when absent or not a braced GUID. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    RectF pos;
    RectF crop;
    INT visible = 1;
    INT alpha = 255;
    INT cc_brightness = 0;
    INT cc_contrast = 0;
    INT cc_hue = 0;
    INT cc_saturation = 0;
    INT rotate_x = 0;
    INT rotate_y = 0;
    INT rotate_z = 0;
    INT rotate_canvas = 0;
    GUID id = GUID_NULL;  // the scene preset these values belong to
};

// The counted form an item holds in its preset list.
class CVideoItemPreset : public ComObject<IUnknown>, public CVideoItemPresetConfig {
public:
    CVideoItemPreset() = default;
};

// Releases what `preset` held and stores a new preset there: initial values and a new id.
// S_OK; E_OUTOFMEMORY, leaving `preset` empty; the failure of the GUID generator, with the preset
// stored all the same.
HRESULT CreateVideoItemPreset(ComPtr<CVideoItemPreset>& preset);
