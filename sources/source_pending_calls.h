// What sources ask of scenes and items that those objects do not answer yet. Each function
// does what the scene and item objects hold today, in one place, so that the day the scene or
// item takes the question over only this file changes.
#pragma once

#include "records/item_packed_texts.h"
#include "records/item_place.h"
#include "scenes/scene_config.h"

class CVideoItem;
class CVideoPlacementXML;
class CVideoSource;

// The item's settings as it shows them. Preset-linked values are the item's own until items
// read their presets' values.
const CVideoItemPlace& EffectiveItemPlace(const CVideoItem& item);
// Whether the item is visible under its scene's current preset.
bool IsItemVisible(const CVideoItem& item);
