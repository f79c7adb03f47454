#include "platform/d3d/d3d_testing.h"

#include <utility>
#include <vector>

#include "platform/d3d/d3d_objects.h"

namespace d3d_testing {

using haldor::d3d::LockedGraphicsState;

void RemoveDevices() {
    LockedGraphicsState()->generation++;
}

void SetAdapters(UINT count, std::vector<bool> refusing) {
    LockedGraphicsState state;
    state->adapterCount = count;
    state->adapterRefusesDevices = std::move(refusing);
}

GraphicsCounts Counts() {
    LockedGraphicsState state;
    return GraphicsCounts{state->factoriesCreated, state->devicesCreated,    state->sharedOpens,
                          state->texturesCreated,  state->swapChainsCreated, state->presents};
}

void Reset() {
    LockedGraphicsState state;
    const std::uint64_t generation = state->generation;
    *state = haldor::d3d::GraphicsState{};
    // Devices made before keep the generation they were made in.
    state->generation = generation;
}

}  // namespace d3d_testing
