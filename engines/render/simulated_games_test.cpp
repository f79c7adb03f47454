// The registry of simulated games: entries by pid, found by pipe name without case.
#include "engines/render/simulated_games.h"

#include <gtest/gtest.h>

#include "engines/render/simulated_games_testing.h"

namespace haldor::render {
namespace {

class SimulatedGames : public ::testing::Test {
protected:
    void TearDown() override { render_testing::ClearSimulatedGames(); }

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

TEST_F(SimulatedGames, EntriesAreAddedReplacedByPidAndRemoved) {
    ASSERT_TRUE(render_testing::SetSimulatedGame(Game(7, u"\\\\.\\pipe\\a_pid7", false)));
    ASSERT_TRUE(render_testing::SetSimulatedGame(Game(8, u"\\\\.\\pipe\\a_pid8", true)));
    SimulatedGame changed = Game(7, u"\\\\.\\pipe\\a_pid7", true);
    changed.color = 0xFF112233;
    ASSERT_TRUE(render_testing::SetSimulatedGame(changed));

    std::vector<SimulatedGame> games = render_testing::SimulatedGames();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].pid, 7u);
    EXPECT_TRUE(games[0].connected);
    EXPECT_EQ(games[0].color, 0xFF112233u);

    EXPECT_TRUE(render_testing::RemoveSimulatedGame(7));
    EXPECT_FALSE(render_testing::RemoveSimulatedGame(7));
    games = render_testing::SimulatedGames();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].pid, 8u);
}

TEST_F(SimulatedGames, EntriesWithoutPidOrPipeAreRefused) {
    EXPECT_FALSE(render_testing::SetSimulatedGame(Game(0, u"\\\\.\\pipe\\x", true)));
    EXPECT_FALSE(render_testing::SetSimulatedGame(Game(3, u"", true)));
    EXPECT_TRUE(render_testing::SimulatedGames().empty());
}

TEST_F(SimulatedGames, PipeNamesAreFoundWithoutCaseAndAConnectedGameWins) {
    ASSERT_TRUE(render_testing::SetSimulatedGame(Game(1, u"\\\\.\\pipe\\Zorvic_pid5", false)));
    ASSERT_TRUE(render_testing::SetSimulatedGame(Game(2, u"\\\\.\\PIPE\\zorvic_PID5", true)));
    std::optional<SimulatedGame> found = FindSimulatedGame(u"\\\\.\\pipe\\zorvic_pid5");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, 2u);
    EXPECT_FALSE(FindSimulatedGame(u"\\\\.\\pipe\\zorvic_pid6").has_value());
    EXPECT_FALSE(FindSimulatedGame(u"").has_value());
}

}  // namespace
}  // namespace haldor::render
