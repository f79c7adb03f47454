// What the item-creating commands hand to the item code: the call's placement options in the
// item code's own terms.
#pragma once

#include "control/commands/item_add_options.h"
#include "items/item_creation.h"

// The request that places, names and announces a new item as `options` ask.
ItemAddRequest ItemAddRequestOf(const ItemAddOptions& options);
