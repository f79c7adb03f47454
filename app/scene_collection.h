// Scenes gathered while a walk changes sources, so that each is told of the change once at the
// end rather than once per item.
#pragma once

#include <vector>

#include "platform/com/com_ptr.h"

class CVideoPlaceConfig;
class CVideoSource;

// Appends `scene` unless it is listed already; nothing for none.
void AddSceneOnce(std::vector<ComPtr<CVideoPlaceConfig>>& scenes, CVideoPlaceConfig* scene);
// Appends the scene of each item of `source` the same way, in item order.
void AddScenesOfItems(std::vector<ComPtr<CVideoPlaceConfig>>& scenes, const CVideoSource& source);
