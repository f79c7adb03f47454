// How a command wants a new item placed and announced: what the item-creating commands hand to
// the scene code. The command dispatcher fills it from the call's modifiers and suffixes.
#pragma once

#include <optional>

#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// A rectangle as fractions of the output's width (left, right) and height (top, bottom).
struct ItemPosition {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct ItemAddOptions {
    // The event type text of the item-added notification; the command's name as the caller gave
    // it, modifiers included, unless the caller names another.
    CString eventText;
    // The id the new item gets; an item with this id already in place refuses the new one.
    std::optional<GUID> itemId;
    // None: the scene code's default place.
    std::optional<ItemPosition> position;
    INT z = -1;  // z-order place; out of range means the default place
    // The new source may open its configuration once it is added.
    BOOL showConfiguration = 1;
    // The new item fits its rectangle once to its source's aspect ratio when the source's size is
    // first known.
    BOOL fit = 1;
    // A new item whose source has the id of an existing item's source shares that source.
    BOOL link = 0;
    // An item made from an item description takes the given or default position instead of the
    // description's own.
    BOOL positionOverride = 0;
};
