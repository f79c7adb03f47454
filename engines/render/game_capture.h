// "game" objects: frames and states from the simulated game (simulated_games.h) behind the pipe
// the object's `data filename` names. Simulated: a connected game's frame is its size filled
// with its colour; a frozen game sends no new frame, so its object keeps the last one and its
// "stats\frames" stops, as a stalled game would.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/render/object_events.h"
#include "engines/render/render_engine_state.h"

namespace haldor::render {

// Capture states as a game object's notices tell them; kObjectReady (3) follows
// kGameCapturing once the frame size is known.
inline constexpr LPARAM kGameNotFound = 0;   // no connected game at the pipe yet
inline constexpr LPARAM kGameCapturing = 1;  // connected
inline constexpr LPARAM kGameLeft = 2;       // the game went away after it was captured

// Under the engine mutex: the game's frame for one composition, into `object.composed`. A
// connected game gives a new frame, counted in "stats\frames"; a frozen one keeps the last;
// false when there is none.
bool TakeGameFrame(ObjectData& object);
// Under the engine mutex: the frame size once the object is ready.
std::optional<SIZE> GameNativeSize(ObjectData& object);
// Under the engine mutex: "params\surfacesharingcurrent" as the captured game gives it, when
// it does.
std::optional<LONG> GameSurfaceSharing(ObjectData& object);

// A new game object starts following the registry: its engine is told of later changes, and
// its first state is posted. Takes the engine mutex.
void FollowSimulatedGame(const std::shared_ptr<EngineState>& engine, ObjectData& object);
// After a registry change: the game objects on these pipes take their new state; the notices
// are posted once the engine mutex is released.
void RefreshGameObjects(EngineState& engine, const std::vector<std::u16string>& pipeNames);

}  // namespace haldor::render
