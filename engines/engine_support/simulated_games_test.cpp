// The registry of simulated games: entries by pid, found by pipe name without case, and the
// watchers that hear of its changes.
#include "engines/engine_support/simulated_games.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engines/engine_support/simulated_games_testing.h"

namespace haldor::engines {
namespace {

using namespace std::chrono_literals;

class SimulatedGames : public ::testing::Test {
protected:
    void TearDown() override { engines_testing::ClearSimulatedGames(); }

    static SimulatedGame Game(DWORD pid, std::u16string pipe, bool connected) {
        SimulatedGame game;
        game.pid = pid;
        game.pipeName = std::move(pipe);
        game.imagePath = u"C:\\Games\\game.exe";
        game.width = 4;
        game.height = 2;
        game.connected = connected;
        return game;
    }
};

// An owner that keeps every change it hears of.
struct Listener {
    std::vector<SimulatedGamesChange> changes;
    std::vector<std::thread::id> threads;

    static void Hear(Listener& listener, const SimulatedGamesChange& change) {
        listener.changes.push_back(change);
        listener.threads.push_back(std::this_thread::get_id());
    }
};

TEST_F(SimulatedGames, EntriesAreAddedReplacedByPidAndRemoved) {
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(7, u"\\\\.\\pipe\\a_pid7", false)));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(8, u"\\\\.\\pipe\\a_pid8", true)));
    SimulatedGame changed = Game(7, u"\\\\.\\pipe\\a_pid7", true);
    changed.color = 0xFF112233;
    changed.windowName = u"Race";
    ASSERT_TRUE(engines_testing::SetSimulatedGame(changed));

    std::vector<SimulatedGame> games = engines_testing::SimulatedGames();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].pid, 7u);
    EXPECT_TRUE(games[0].connected);
    EXPECT_EQ(games[0].color, 0xFF112233u);
    ASSERT_TRUE(FindSimulatedGameByPid(7).has_value());
    EXPECT_EQ(FindSimulatedGameByPid(7)->windowName, u"Race");
    EXPECT_FALSE(FindSimulatedGameByPid(9).has_value());

    EXPECT_TRUE(engines_testing::RemoveSimulatedGame(7));
    EXPECT_FALSE(engines_testing::RemoveSimulatedGame(7));
    games = engines_testing::SimulatedGames();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].pid, 8u);
}

TEST_F(SimulatedGames, EntriesWithoutPidOrPipeAreRefused) {
    EXPECT_FALSE(engines_testing::SetSimulatedGame(Game(0, u"\\\\.\\pipe\\x", true)));
    EXPECT_FALSE(engines_testing::SetSimulatedGame(Game(3, u"", true)));
    EXPECT_TRUE(engines_testing::SimulatedGames().empty());
}

TEST_F(SimulatedGames, PipeNamesAreFoundWithoutCaseAndAConnectedGameWins) {
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(1, u"\\\\.\\pipe\\Zorvic_pid5", false)));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(2, u"\\\\.\\PIPE\\zorvic_PID5", true)));
    std::optional<SimulatedGame> found = FindSimulatedGame(u"\\\\.\\pipe\\zorvic_pid5");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, 2u);
    EXPECT_FALSE(FindSimulatedGame(u"\\\\.\\pipe\\zorvic_pid6").has_value());
    EXPECT_FALSE(FindSimulatedGame(u"").has_value());
}

TEST_F(SimulatedGames, ConnectedGamesAreListedInTheOrderAdded) {
    SimulatedGame frozen = Game(3, u"p3", true);
    frozen.frozen = true;
    ASSERT_TRUE(engines_testing::SetSimulatedGame(frozen));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(1, u"p1", false)));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(2, u"p2", true)));
    std::vector<DWORD> pids;
    for (const SimulatedGame& game : ConnectedSimulatedGames()) {
        pids.push_back(game.pid);
    }
    EXPECT_EQ(pids, (std::vector<DWORD>{3, 2}));
}

TEST_F(SimulatedGames, WatchersHearThePipesAndPidsOfEveryChange) {
    auto listener = std::make_shared<Listener>();
    WatchSimulatedGames(listener, &Listener::Hear);
    WatchSimulatedGames(listener, &Listener::Hear);  // watching again changes nothing

    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(7, u"pipe_a", false)));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(7, u"PIPE_A", true)));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(7, u"pipe_b", true)));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(8, u"pipe_c", true)));
    ASSERT_TRUE(engines_testing::RemoveSimulatedGame(7));
    EXPECT_FALSE(engines_testing::RemoveSimulatedGame(7));  // nothing changed: nobody told
    engines_testing::ClearSimulatedGames();
    engines_testing::ClearSimulatedGames();

    struct Expected {
        std::vector<std::u16string> pipeNames;
        std::vector<DWORD> pids;
    };
    const std::vector<Expected> expected{
        {{u"pipe_a"}, {7}},
        {{u"pipe_a"}, {7}},  // the same pipe without case is told once
        {{u"PIPE_A", u"pipe_b"}, {7}},
        {{u"pipe_c"}, {8}},
        {{u"pipe_b"}, {7}},
        {{u"pipe_c"}, {8}},
    };
    ASSERT_EQ(listener->changes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listener->changes[i].pipeNames, expected[i].pipeNames);
        EXPECT_EQ(listener->changes[i].pids, expected[i].pids);
    }
    EXPECT_TRUE(listener->changes[2].TouchesPipe(u"Pipe_B"));
    EXPECT_FALSE(listener->changes[2].TouchesPipe(u"pipe_c"));
    EXPECT_TRUE(listener->changes[2].Touches(7));
    EXPECT_FALSE(listener->changes[2].Touches(8));
}

TEST_F(SimulatedGames, AWatcherIsCalledOnTheChangingThread) {
    auto listener = std::make_shared<Listener>();
    WatchSimulatedGames(listener, &Listener::Hear);
    std::thread::id changer;
    std::thread thread([&changer] {
        changer = std::this_thread::get_id();
        engines_testing::SetSimulatedGame(Game(5, u"p5", true));
    });
    thread.join();
    ASSERT_EQ(listener->threads.size(), 1u);
    EXPECT_EQ(listener->threads[0], changer);
}

TEST_F(SimulatedGames, AWatcherWhoseOwnerIsGoneIsNotCalled) {
    auto listener = std::make_shared<Listener>();
    std::weak_ptr<Listener> watched = listener;
    WatchSimulatedGames(listener, &Listener::Hear);
    listener.reset();
    ASSERT_TRUE(watched.expired());
    // A call would touch freed memory, which the sanitizers report.
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(5, u"p5", true)));

    // A new owner is not mistaken for the old one.
    auto next = std::make_shared<Listener>();
    WatchSimulatedGames(next, &Listener::Hear);
    ASSERT_TRUE(engines_testing::RemoveSimulatedGame(5));
    EXPECT_EQ(next->changes.size(), 1u);
}

// The owner stays alive for a call in progress on another thread, even when its last holder
// lets it go meanwhile, and goes once the call returns.
TEST_F(SimulatedGames, AnOwnerLetGoDuringACallLivesUntilTheCallReturns) {
    struct Owner {
        std::promise<void> entered;
        std::shared_future<void> released;
        std::atomic<bool>* destroyed = nullptr;
        int calls = 0;
        ~Owner() { *destroyed = true; }

        static void Hear(Owner& owner, const SimulatedGamesChange&) {
            owner.entered.set_value();
            owner.released.wait_for(10s);
            ++owner.calls;  // freed memory here would be reported by the sanitizers
        }
    };
    std::atomic<bool> destroyed{false};
    std::promise<void> release;
    auto owner = std::make_shared<Owner>();
    owner->destroyed = &destroyed;
    owner->released = release.get_future().share();
    std::future<void> entered = owner->entered.get_future();
    WatchSimulatedGames(owner, &Owner::Hear);

    std::thread changer([] { engines_testing::SetSimulatedGame(Game(5, u"p5", true)); });
    EXPECT_EQ(entered.wait_for(10s), std::future_status::ready);
    owner.reset();
    EXPECT_FALSE(destroyed) << "the call in progress holds the owner";
    release.set_value();
    changer.join();
    EXPECT_TRUE(destroyed);
}

TEST_F(SimulatedGames, AWatcherMayChangeTheRegistryItself) {
    struct Remover {
        int calls = 0;
        static void Hear(Remover& remover, const SimulatedGamesChange& change) {
            ++remover.calls;
            // Takes out any game that connects; the registry's lock is not held here.
            for (DWORD pid : change.pids) {
                std::optional<SimulatedGame> game = FindSimulatedGameByPid(pid);
                if (game && game->connected) {
                    engines_testing::RemoveSimulatedGame(pid);
                }
            }
        }
    };
    auto remover = std::make_shared<Remover>();
    WatchSimulatedGames(remover, &Remover::Hear);
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(5, u"p5", true)));
    EXPECT_FALSE(FindSimulatedGameByPid(5).has_value());
    EXPECT_EQ(remover->calls, 2);  // the change, then the removal it made
}

}  // namespace
}  // namespace haldor::engines
