#include "engines/render/simulated_games.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engines/render/game_capture.h"
#include "engines/render/simulated_games_testing.h"
#include "platform/text/wide_chars.h"

namespace haldor::render {
namespace {

struct GamesRegistry {
    std::mutex lock;
    std::vector<SimulatedGame> games;
    std::vector<std::weak_ptr<EngineState>> engines;
};

GamesRegistry& Registry() {
    static auto* registry = new GamesRegistry;
    return *registry;
}

// Tells the watching engines that the games behind these pipes changed. Called without the
// registry's lock: the engines take their own.
void Announce(const std::vector<std::u16string>& pipeNames) {
    if (pipeNames.empty()) {
        return;
    }
    std::vector<std::shared_ptr<EngineState>> engines;
    {
        GamesRegistry& registry = Registry();
        std::lock_guard guard(registry.lock);
        std::erase_if(registry.engines, [](const auto& engine) { return engine.expired(); });
        for (const auto& engine : registry.engines) {
            if (auto alive = engine.lock()) {
                engines.push_back(std::move(alive));
            }
        }
    }
    for (const auto& engine : engines) {
        RefreshGameObjects(*engine, pipeNames);
    }
}

}  // namespace

bool SamePipeName(std::u16string_view a, std::u16string_view b) {
    return std::ranges::equal(a, b, [](WCHAR x, WCHAR y) { return towlower(x) == towlower(y); });
}

std::optional<SimulatedGame> FindSimulatedGame(std::u16string_view pipeName) {
    GamesRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    const SimulatedGame* found = nullptr;
    for (const SimulatedGame& game : registry.games) {
        if (SamePipeName(game.pipeName, pipeName) && (found == nullptr || !found->connected)) {
            found = &game;
        }
    }
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

void WatchSimulatedGames(const std::shared_ptr<EngineState>& engine) {
    GamesRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    std::erase_if(registry.engines, [](const auto& watched) { return watched.expired(); });
    const bool known = std::ranges::any_of(registry.engines, [&engine](const auto& watched) {
        return !watched.owner_before(engine) && !engine.owner_before(watched);
    });
    if (!known) {
        registry.engines.push_back(engine);
    }
}

}  // namespace haldor::render

namespace render_testing {

bool SetSimulatedGame(const SimulatedGame& game) {
    if (game.pid == 0 || game.pipeName.empty()) {
        return false;
    }
    std::vector<std::u16string> changed{game.pipeName};
    {
        auto& registry = haldor::render::Registry();
        std::lock_guard guard(registry.lock);
        auto entry = std::ranges::find(registry.games, game.pid, &SimulatedGame::pid);
        if (entry == registry.games.end()) {
            registry.games.push_back(game);
        } else {
            // Objects on the old pipe lose the game when it moves to another.
            changed.push_back(entry->pipeName);
            *entry = game;
        }
    }
    haldor::render::Announce(changed);
    return true;
}

bool RemoveSimulatedGame(DWORD pid) {
    std::vector<std::u16string> changed;
    {
        auto& registry = haldor::render::Registry();
        std::lock_guard guard(registry.lock);
        auto entry = std::ranges::find(registry.games, pid, &SimulatedGame::pid);
        if (entry == registry.games.end()) {
            return false;
        }
        changed.push_back(entry->pipeName);
        registry.games.erase(entry);
    }
    haldor::render::Announce(changed);
    return true;
}

void ClearSimulatedGames() {
    std::vector<std::u16string> changed;
    {
        auto& registry = haldor::render::Registry();
        std::lock_guard guard(registry.lock);
        for (const SimulatedGame& game : registry.games) {
            changed.push_back(game.pipeName);
        }
        registry.games.clear();
    }
    haldor::render::Announce(changed);
}

std::vector<SimulatedGame> SimulatedGames() {
    auto& registry = haldor::render::Registry();
    std::lock_guard guard(registry.lock);
    return registry.games;
}

}  // namespace render_testing
