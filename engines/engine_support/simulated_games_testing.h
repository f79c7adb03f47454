// Test hooks for the simulated games: tests start, change and stop games, and every engine that
// watches the registry follows at once (the render engine's "game" objects, the game-control
// components' callbacks). One registry serves every engine in the process; a test leaves it
// empty.
#pragma once

#include <vector>

#include "engines/engine_support/simulated_games.h"

namespace engines_testing {

using haldor::engines::SimulatedGame;

// Adds the game, or replaces the entry with its pid; false for pid 0 or an empty pipe name.
bool SetSimulatedGame(const SimulatedGame& game);
// Takes out the entry with this pid; false when there is none.
bool RemoveSimulatedGame(DWORD pid);
// Takes out every entry.
void ClearSimulatedGames();
// Every entry, in the order added.
std::vector<SimulatedGame> SimulatedGames();

}  // namespace engines_testing
