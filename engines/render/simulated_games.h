// The simulated games that game capture reaches, engine side. No game process exists here: a
// process-wide registry holds the games tests start, change and stop (simulated_games_testing.h),
// each behind the pipe its capture is named by, and "game" render objects take their frames and
// states from it (game_capture.h). The registry never calls an engine while holding its own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

namespace haldor::render {

struct EngineState;

struct SimulatedGame {
    DWORD pid = 0;  // identifies the entry
    std::u16string imagePath;
    HWND window = nullptr;    // a foreign window of the platform desktop
    std::u16string pipeName;  // the capture pipe, as the host names it for this process
    int width = 0;            // frame size
    int height = 0;
    std::uint32_t color = 0xFF000000;  // ARGB, straight alpha: every pixel of its frames
    bool connected = false;            // its capture pipe is open: frames flow
    bool frozen = false;               // connected, but its frames have stopped
    // What "params\surfacesharingcurrent" answers for objects capturing it, when set.
    std::optional<LONG> surfaceSharingCurrent;
};

// Pipe names are compared without case (A-Z folded), as the system compares them.
bool SamePipeName(std::u16string_view a, std::u16string_view b);

// The game behind this pipe, names compared without case as pipe names are; a connected entry
// wins over one that is not.
std::optional<SimulatedGame> FindSimulatedGame(std::u16string_view pipeName);

// Has the engine told of every later change to the registry (RefreshGameObjects, game_capture.h)
// after the registry's lock is released; the engine is forgotten once it is gone.
void WatchSimulatedGames(const std::shared_ptr<EngineState>& engine);

}  // namespace haldor::render
