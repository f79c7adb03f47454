// The game a game-control component is connected to, and the callback that hears of it. The
// connection watches the simulated games: when the entry of its process becomes connected it
// calls OnGameConnect, and when that entry stops being connected or is removed,
// OnGameDisconnect. The calls come on the thread that changed the registry, with no lock held.
// Held by a shared pointer, so that the registry stops calling it once its component is gone.
#pragma once

#include <memory>
#include <mutex>

#include "engines/engine_support/simulated_games.h"
#include "platform/com/com_ptr.h"

struct IZorvicGameSourceControlCB;

namespace haldor::companions {

class GameConnection {
public:
    // A connection to no process, watching the simulated games.
    static std::shared_ptr<GameConnection> Create();
    ~GameConnection();

    // Connects to the process with the callback; process 0 drops the connection. The game's
    // state at this moment is the starting point: only later changes are told.
    void Connect(DWORD processId, IZorvicGameSourceControlCB* callback);
    // The connected process, 0 when none.
    DWORD ProcessId();

private:
    GameConnection() = default;
    static void OnGamesChanged(GameConnection& connection,
                               const engines::SimulatedGamesChange& change);

    std::mutex m_lock;
    DWORD m_processId = 0;
    ComPtr<IZorvicGameSourceControlCB> m_callback;
    bool m_gameConnected = false;  // as last told, or found on Connect
};

}  // namespace haldor::companions
