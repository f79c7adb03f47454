// The simulated games every engine stand-in reaches. No game process exists here: a process-wide
// registry holds the games tests start, change and stop (simulated_games_testing.h), each behind
// the pipe its capture is named by. The render engine's "game" objects take their frames and
// states from it, the configuration supplier lists its connected games, and the game-control
// component tells its callback when its game connects or leaves.
//
// Engines hear of changes through watchers. A watcher belongs to an owner held by a shared
// pointer: it is called only while the owner lives (the owner is kept alive for the call), and
// always after the registry's lock is released, on the thread that changed the registry, so it
// may take its own locks and call back into the registry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

namespace haldor::engines {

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

    // What a running-games list tells of it.
    ULONGLONG handle = 0;              // the handle its output is reported with
    std::u16string graphicsInterface;  // the graphics interface of its output, such as "D3D11"
    std::u16string windowName;         // the title of its window
    // Tick count (GetTickCount) of its last frame while it is frozen. A connected game that is
    // not frozen renders all the time, so its last frame is always now.
    DWORD lastFrameTick = 0;
};

// What one change to the registry touched: the pipe names and pids of the entries it changed,
// as they were before and are after.
struct SimulatedGamesChange {
    std::vector<std::u16string> pipeNames;
    std::vector<DWORD> pids;

    bool Touches(DWORD pid) const;
    // Pipe names compared as SamePipeName does.
    bool TouchesPipe(std::u16string_view pipeName) const;
};

// Pipe names are compared without case (A-Z folded), as the system compares them.
bool SamePipeName(std::u16string_view a, std::u16string_view b);

// The game behind this pipe, names compared without case as pipe names are; a connected entry
// wins over one that is not.
std::optional<SimulatedGame> FindSimulatedGame(std::u16string_view pipeName);
// The entry of this process, or none.
std::optional<SimulatedGame> FindSimulatedGameByPid(DWORD pid);
// The connected entries (frozen ones too), in the order added.
std::vector<SimulatedGame> ConnectedSimulatedGames();

// Called with the owner it was registered for, kept alive for the call.
using SimulatedGamesWatcher = std::function<void(void* owner, const SimulatedGamesChange&)>;

// Registers `watcher` for every later change while `owner` lives. An owner watches once: a
// second registration for a live owner is ignored. Nothing for an empty owner or watcher.
void AddSimulatedGamesWatcher(const std::weak_ptr<void>& owner, SimulatedGamesWatcher watcher);

// The typed form: `onChange(*owner, change)` after every later change while `owner` lives.
template <class Owner>
void WatchSimulatedGames(const std::shared_ptr<Owner>& owner,
                         void (*onChange)(Owner&, const SimulatedGamesChange&)) {
    if (onChange == nullptr) {
        return;
    }
    AddSimulatedGamesWatcher(owner, [onChange](void* alive, const SimulatedGamesChange& change) {
        onChange(*static_cast<Owner*>(alive), change);
    });
}

}  // namespace haldor::engines
