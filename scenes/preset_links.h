// Which of an item's values follow the scene's presets (their "_an" link flags), grouped by what
// a change of preset must redo for them.
#pragma once

class CVideoItem;

// Alpha or a colour correction: the colour matrix is rebuilt.
bool LinksColoursToPresets(const CVideoItem& item);
// Position, crop or a rotation: the item is laid out again.
bool LinksPlaceToPresets(const CVideoItem& item);
// Redoes what the item's linked values need after they changed: the colour matrix, the layout,
// and, when `visibility` changed and neither of the two ran, the render object.
void RerenderPresetLinkedValues(CVideoItem& item, bool visibility);
