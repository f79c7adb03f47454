#include "engines/engine_support/simulated_games.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engines/engine_support/simulated_games_testing.h"
#include "platform/text/wide_chars.h"

namespace haldor::engines {
namespace {

struct Watch {
    std::weak_ptr<void> owner;
    // Shared, so that an announcement copies a pointer rather than the function.
    std::shared_ptr<const SimulatedGamesWatcher> watcher;
};

struct GamesRegistry {
    std::mutex lock;
    std::vector<SimulatedGame> games;
    std::vector<Watch> watches;
};

// Never destroyed, so that an engine released while the process exits still finds it.
GamesRegistry& Registry() {
    static auto* registry = new GamesRegistry;
    return *registry;
}

bool SameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Tells the watchers of the change. Called without the registry's lock: watchers take their own
// and may read the registry.
void Announce(const SimulatedGamesChange& change) {
    if (change.pids.empty()) {
        return;
    }
    std::vector<std::pair<std::shared_ptr<void>, std::shared_ptr<const SimulatedGamesWatcher>>>
        alive;
    {
        GamesRegistry& registry = Registry();
        std::lock_guard guard(registry.lock);
        std::erase_if(registry.watches, [](const Watch& watch) { return watch.owner.expired(); });
        for (const Watch& watch : registry.watches) {
            if (std::shared_ptr<void> owner = watch.owner.lock()) {
                alive.emplace_back(std::move(owner), watch.watcher);
            }
        }
    }
    for (const auto& [owner, watcher] : alive) {
        (*watcher)(owner.get(), change);
    }
}

void NoteEntry(SimulatedGamesChange& change, const SimulatedGame& game) {
    if (!change.TouchesPipe(game.pipeName)) {
        change.pipeNames.push_back(game.pipeName);
    }
    if (!change.Touches(game.pid)) {
        change.pids.push_back(game.pid);
    }
}

}  // namespace

bool SimulatedGamesChange::Touches(DWORD pid) const {
    return std::ranges::find(pids, pid) != pids.end();
}

bool SimulatedGamesChange::TouchesPipe(std::u16string_view pipeName) const {
    return std::ranges::any_of(
        pipeNames, [pipeName](const std::u16string& name) { return SamePipeName(name, pipeName); });
}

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

std::optional<SimulatedGame> FindSimulatedGameByPid(DWORD pid) {
    GamesRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    auto entry = std::ranges::find(registry.games, pid, &SimulatedGame::pid);
    return entry != registry.games.end() ? std::optional(*entry) : std::nullopt;
}

std::vector<SimulatedGame> ConnectedSimulatedGames() {
    GamesRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    std::vector<SimulatedGame> connected;
    std::ranges::copy_if(registry.games, std::back_inserter(connected), &SimulatedGame::connected);
    return connected;
}

void AddSimulatedGamesWatcher(const std::weak_ptr<void>& owner, SimulatedGamesWatcher watcher) {
    if (owner.expired() || !watcher) {
        return;
    }
    GamesRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    std::erase_if(registry.watches, [](const Watch& watch) { return watch.owner.expired(); });
    if (std::ranges::none_of(registry.watches, [&owner](const Watch& watch) {
            return SameOwner(watch.owner, owner);
        })) {
        registry.watches.push_back(
            {owner, std::make_shared<const SimulatedGamesWatcher>(std::move(watcher))});
    }
}

}  // namespace haldor::engines

namespace engines_testing {

using haldor::engines::Registry;
using haldor::engines::SimulatedGamesChange;

bool SetSimulatedGame(const SimulatedGame& game) {
    if (game.pid == 0 || game.pipeName.empty()) {
        return false;
    }
    SimulatedGamesChange change;
    {
        auto& registry = Registry();
        std::lock_guard guard(registry.lock);
        auto entry = std::ranges::find(registry.games, game.pid, &SimulatedGame::pid);
        if (entry == registry.games.end()) {
            registry.games.push_back(game);
        } else {
            // Those following the old pipe lose the game when it moves to another.
            haldor::engines::NoteEntry(change, *entry);
            *entry = game;
        }
    }
    haldor::engines::NoteEntry(change, game);
    haldor::engines::Announce(change);
    return true;
}

bool RemoveSimulatedGame(DWORD pid) {
    SimulatedGamesChange change;
    {
        auto& registry = Registry();
        std::lock_guard guard(registry.lock);
        auto entry = std::ranges::find(registry.games, pid, &SimulatedGame::pid);
        if (entry == registry.games.end()) {
            return false;
        }
        haldor::engines::NoteEntry(change, *entry);
        registry.games.erase(entry);
    }
    haldor::engines::Announce(change);
    return true;
}

void ClearSimulatedGames() {
    SimulatedGamesChange change;
    {
        auto& registry = Registry();
        std::lock_guard guard(registry.lock);
        for (const SimulatedGame& game : registry.games) {
            haldor::engines::NoteEntry(change, game);
        }
        registry.games.clear();
    }
    haldor::engines::Announce(change);
}

std::vector<SimulatedGame> SimulatedGames() {
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.games;
}

}  // namespace engines_testing
