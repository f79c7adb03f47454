// Test hooks of the overlay component stand-in (overlay_companion.h): what a component and its
// layers were told, and the measures tests set for it to answer. Its calls are in the companions'
// journal (companions_testing.h) under the object's id ("overlay-1", "overlay-1.layer-2"), and
// failures are scripted there by operation with the id or the kinds "Overlay", "OverlayLayer"
// and "OverlaySize". Never included by the host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/companions/overlay_companion.h"
#include "platform/base/types.h"
#include "platform/com/unknown.h"
#include "platform/ui/window_classes.h"

namespace overlay_testing {

// What ConnectTarget was last told.
using TargetSnapshot = haldor::companions::OverlayTargetState;

struct LayerSnapshot {
    std::string id;
    IUnknown* content = nullptr;  // not counted; null once the layer is released
    INT order = 0;
    INT visible = 0;
    INT transparent = 0;
    INT position[4] = {0, 0, 0, 0};
    bool released = false;
};

struct OverlaySnapshot {
    std::string id;
    bool attached = false;
    HWND dialog = nullptr;
    IUnknown* browser = nullptr;           // not counted
    std::optional<TargetSnapshot> target;  // the last ConnectTarget; none before one
    std::vector<LayerSnapshot> layers;     // in the order they were added
};

// What a component (or a layer of one) was told; nothing for any other object.
std::optional<OverlaySnapshot> Inspect(IUnknown* componentOrLayer);
// The id of a component or layer; empty for any other object.
std::string IdOf(IUnknown* componentOrLayer);

// What a component answers of the game and its page.
using Measures = haldor::companions::OverlayMeasures;
// False for an object that is no component of this stand-in.
bool SetMeasures(IUnknown* component, const Measures& measures);
// Sets a layer's order, visibility and position as the component itself might change them.
bool SetLayer(IUnknown* layer, INT order, INT visible, const INT (&position)[4]);

}  // namespace overlay_testing
