// Making a new item of a scene from a source text. What exists so far is the least of it: the
// item, its source text and kind, and its place at the top of the scene's list. Positioning,
// sharing sources and the item-added notices come with the scene-side creation itself.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CVideoItem;
class CVideoPlaceConfig;

// Why an item is made ("drag_drop", "html_popup"); handed back with the item-added notice.
struct ItemAddRequest {
    CString reason;
};

// Makes an item showing `text` of `kind` and appends it to `scene`, which then tells its users.
// E_POINTER without a scene or text; the item's creation failure otherwise. `item` (may be null)
// receives the new item.
HRESULT CreateItemFromSpec(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                           const WCHAR* text, SourceKind kind, ComPtr<CVideoItem>* item);
