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
bool IsItemVisible(const CVideoItem& item);

// The union of the position rectangles of the scene's items; (0, 0, 1, 1) and false without
// items.
bool GetItemsBounds(const CVideoPlaceConfig& scene, RectF& bounds);
// Scenes made for previews refuse new items and do not count; no scene carries that mark yet.
bool IsPreviewInternalScene(const CVideoPlaceConfig* scene);

// The scene a running scene-reference source shows. Sources do not hold the scene they show
// yet, so none: a running reference counts as showing nothing, and re-resolving reloads it
// whenever its reference names a scene.
CVideoPlaceConfig* SceneShownBySource(const CVideoSource& source);
