#include "engines/companions/overlay_testing.h"

#include <mutex>

#include "engines/companions/overlay_companion.h"
#include "platform/com/com_ptr.h"

namespace overlay_testing {
namespace {

using haldor::companions::OverlayComponent;
using haldor::companions::OverlayLayer;
using haldor::companions::OverlayState;

template <class Interface, class Ours>
Ours* Find(IUnknown* object) {
    ComPtr<Interface> asked;
    if (object == nullptr ||
        FAILED(object->QueryInterface(uuidof<Interface>(),
                                      reinterpret_cast<void**>(asked.GetAddressOf())))) {
        return nullptr;
    }
    return dynamic_cast<Ours*>(asked.Get());
}

// The state of the component `object` is, or is a layer of.
std::shared_ptr<OverlayState> StateOf(IUnknown* object) {
    if (auto* component = Find<IZorvicOverlayComponent, OverlayComponent>(object)) {
        return component->State();
    }
    if (auto* layer = Find<IZorvicOverlayLayer, OverlayLayer>(object)) {
        return layer->Overlay();
    }
    return nullptr;
}

}  // namespace

std::optional<OverlaySnapshot> Inspect(IUnknown* componentOrLayer) {
    const std::shared_ptr<OverlayState> state = StateOf(componentOrLayer);
    if (!state) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> hold(state->lock);
    OverlaySnapshot snapshot;
    snapshot.id = state->id;
    snapshot.attached = state->attached;
    snapshot.dialog = state->dialog;
    snapshot.browser = state->browser.Get();
    if (state->connected) {
        snapshot.target = state->target;
    }
    for (const auto& layer : state->layers) {
        LayerSnapshot one;
        one.id = layer->id;
        one.content = layer->content.Get();
        one.order = layer->order;
        one.visible = layer->visible;
        one.transparent = layer->transparent;
        for (int i = 0; i < 4; ++i) {
            one.position[i] = layer->position[i];
        }
        one.released = layer->released;
        snapshot.layers.push_back(one);
    }
    return snapshot;
}

std::string IdOf(IUnknown* componentOrLayer) {
    if (auto* layer = Find<IZorvicOverlayLayer, OverlayLayer>(componentOrLayer)) {
        return layer->State()->id;
    }
    const std::shared_ptr<OverlayState> state = StateOf(componentOrLayer);
    return state ? state->id : std::string();
}

bool SetMeasures(IUnknown* component, const Measures& measures) {
    auto* ours = Find<IZorvicOverlayComponent, OverlayComponent>(component);
    if (ours == nullptr) {
        return false;
    }
    OverlayState& state = *ours->State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.measures = measures;
    return true;
}

bool SetLayer(IUnknown* layer, INT order, INT visible, const INT (&position)[4]) {
    auto* ours = Find<IZorvicOverlayLayer, OverlayLayer>(layer);
    if (ours == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> hold(ours->Overlay()->lock);
    ours->State()->order = order;
    ours->State()->visible = visible;
    for (int i = 0; i < 4; ++i) {
        ours->State()->position[i] = position[i];
    }
    return true;
}

}  // namespace overlay_testing
