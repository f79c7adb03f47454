// Making a new item of a scene from a source text. What exists so far is the least of it: the
// item, its source text, kind and unique name, its place in the scene's list, and its activation
// while the scene is in use. Default placement, sharing sources and the item-added notices come
// with the scene-side creation itself.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CVideoItem;
class CVideoPlaceConfig;

// How a new item enters its scene.
struct ItemAddRequest {
    // Why the item is made ("drag_drop", "html_popup"); handed back with the item-added notice.
    CString reason;
    // Where the item enters the scene's list, counted from the end: v from 0 to the item count
    // puts it at index count - v; any other value puts it at the end.
    INT listPosition = -1;
};

// Makes an item showing `text` of `kind`, named `displayName` (the text when none) made unique
// across the scenes, and inserts it into `scene`, which then tells its users. E_POINTER without a
// scene or text; E_FAIL for a scene that takes no new items; the item's creation failure
// otherwise. `item` (may be null) receives the new item.
HRESULT CreateItemFromSpec(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                           const WCHAR* text, const WCHAR* displayName, SourceKind kind,
                           ComPtr<CVideoItem>* item);
