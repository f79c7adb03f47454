#include "engines/render/simulated_games.h"

#include "engines/render/game_capture.h"

namespace haldor::render {

void WatchSimulatedGames(const std::shared_ptr<EngineState>& engine) {
    engines::WatchSimulatedGames(
        engine, +[](EngineState& watching, const engines::SimulatedGamesChange& change) {
            RefreshGameObjects(watching, change.pipeNames);
        });
}

}  // namespace haldor::render
