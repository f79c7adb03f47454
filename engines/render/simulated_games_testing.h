// Test hooks for the simulated games behind game capture: tests start, change and stop games,
// and the live "game" render objects whose `data filename` is the game's pipe follow at once
// (pictures, frame counters, state notices). One registry serves every engine in the process;
// a test leaves it empty.
#pragma once

#include <vector>

#include "engines/render/simulated_games.h"

namespace render_testing {

using haldor::render::SimulatedGame;

// Adds the game, or replaces the entry with its pid; false for pid 0 or an empty pipe name.
bool SetSimulatedGame(const SimulatedGame& game);
// Takes out the entry with this pid; false when there is none.
bool RemoveSimulatedGame(DWORD pid);
// Takes out every entry.
void ClearSimulatedGames();
// Every entry, in the order added.
std::vector<SimulatedGame> SimulatedGames();

}  // namespace render_testing
