// Reading a presentation back in tests. Test code only.
#pragma once

#include <string>

#include "common/xml/serialize_node_testing.h"
#include "platform/com/com_ptr.h"
#include "scenes/presentation.h"
#include "scenes/scene_config.h"

// The names of the listed scenes in order, each followed by ";".
inline std::string SceneNames(const CVideoPlacementXML& presentation) {
    std::string names;
    for (const ComPtr<CVideoPlaceConfig>& scene : presentation.placements) {
        names += Narrow(scene->name) + ";";
    }
    return names;
}
