// What a scene shows of other scenes: the scenes its group items nest and the scenes its
// scene-reference items name, at any depth. A scene-reference source that would show, directly or
// through other references and groups, the scene its own item stands in would draw itself
// without end and keep its scenes in use for ever; such a source shows nothing.
#pragma once

#include <unordered_set>

#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CVideoPlaceConfig;
class CVideoPlacementXML;

// Whether `from` is one of `scenes`, or reaches one through the group and scene-reference sources
// of its items at any depth. Each scene is walked once, so the cost is linear in the items met.
bool SceneReachesAnyOf(const CVideoPlacementXML& presentation, const CVideoPlaceConfig& from,
                       const std::unordered_set<const CVideoPlaceConfig*>& scenes);
