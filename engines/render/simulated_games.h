// The simulated games as the render engine sees them: the process-wide registry
// (engines/engine_support/simulated_games.h), whose changes reach the engine's "game" objects.
#pragma once

#include <memory>

#include "engines/engine_support/simulated_games.h"

namespace haldor::render {

struct EngineState;

using engines::FindSimulatedGame;
using engines::SamePipeName;
using engines::SimulatedGame;

// Has the engine told of every later change to the registry (RefreshGameObjects, game_capture.h)
// after the registry's lock is released; the engine is forgotten once it is gone.
void WatchSimulatedGames(const std::shared_ptr<EngineState>& engine);

}  // namespace haldor::render
