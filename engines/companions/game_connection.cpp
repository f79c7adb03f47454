#include "engines/companions/game_connection.h"

#include <optional>
#include <utility>

#include "engines/companions/game_control.h"

namespace haldor::companions {
namespace {

// Whether the registry's entry of this process is connected now.
bool GameConnected(DWORD processId) {
    std::optional<engines::SimulatedGame> game = engines::FindSimulatedGameByPid(processId);
    return game && game->connected;
}

}  // namespace

std::shared_ptr<GameConnection> GameConnection::Create() {
    std::shared_ptr<GameConnection> connection(new GameConnection);
    engines::WatchSimulatedGames(connection, &GameConnection::OnGamesChanged);
    return connection;
}

GameConnection::~GameConnection() = default;

void GameConnection::Connect(DWORD processId, IZorvicGameSourceControlCB* callback) {
    ComPtr<IZorvicGameSourceControlCB> old;  // released after the lock
    std::lock_guard lock(m_lock);
    old = std::exchange(m_callback, processId == 0 ? nullptr : callback);
    m_processId = processId;
    // Read under the lock, so that a change announced meanwhile is compared against it.
    m_gameConnected = processId != 0 && GameConnected(processId);
}

DWORD GameConnection::ProcessId() {
    std::lock_guard lock(m_lock);
    return m_processId;
}

void GameConnection::OnGamesChanged(GameConnection& connection,
                                    const engines::SimulatedGamesChange& change) {
    ComPtr<IZorvicGameSourceControlCB> callback;
    bool connected = false;
    {
        std::lock_guard lock(connection.m_lock);
        if (connection.m_processId == 0 || !change.Touches(connection.m_processId)) {
            return;
        }
        connected = GameConnected(connection.m_processId);
        if (connected == connection.m_gameConnected) {
            return;
        }
        connection.m_gameConnected = connected;
        callback = connection.m_callback;
    }
    if (callback != nullptr) {
        connected ? callback->OnGameConnect() : callback->OnGameDisconnect();
    }
}

}  // namespace haldor::companions
