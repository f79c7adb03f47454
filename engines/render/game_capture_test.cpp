// "game" objects: pictures, frame counters, native size and state notices from the simulated
// game behind their pipe.
#include "engines/render/game_capture.h"

#include <thread>

#include "engines/engine_support/simulated_games_testing.h"
#include "engines/render/render_test_support.h"
#include "engines/render/simulated_games.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::render::testing {
namespace {

constexpr char16_t kPipe[] = u"\\\\.\\pipe\\uid_ZorvicGameSource_pid42";
constexpr UINT kSourceRenderState = 1049;

class GameCapture : public RenderEngineTest {
protected:
    void SetUp() override {
        RenderEngineTest::SetUp();
        window = ui::testing::CreateRecordingWindow();
    }
    void TearDown() override {
        engines_testing::ClearSimulatedGames();
        DestroyWindow(window);
        RenderEngineTest::TearDown();
    }

    // A game object on `pipe` that tells the test window, as a source's object does.
    ComPtr<IRenderObject> CreateGame(const std::u16string& pipe = kPipe) {
        const std::string handle = std::to_string(reinterpret_cast<UINT_PTR>(window));
        return Create(u"<object id=\"game\" type=\"game\"><data filename=\"" + pipe +
                      u"\" value=\"4242\"/><event hWnd=\"" +
                      std::u16string(handle.begin(), handle.end()) +
                      u"\" Msg=\"1049\" wParam=\"9\"/></object>");
    }

    // A 4 x 2 scene showing the game twice, over the whole canvas; composed with every frame.
    ComPtr<IRenderObject> CreateScene() {
        ComPtr<IRenderObject> scene = Create(
            u"<object id=\"scene\" type=\"scene\"><bitmapinfoheader biWidth=\"4\" "
            u"biHeight=\"2\"/><object id=\"game\"/><object id=\"game\"/></object>");
        LONGLONG frames = 0;
        EXPECT_EQ(scene->GetInt64(u"stats\\frames", &frames), S_OK);
        return scene;
    }

    static SimulatedGame Game(bool connected, std::uint32_t color = 0xFF00FF00) {
        SimulatedGame game;
        game.pid = 42;
        game.imagePath = u"C:\\Games\\race.exe";
        game.pipeName = kPipe;
        game.width = 3;
        game.height = 2;
        game.color = color;
        game.connected = connected;
        return game;
    }

    // The scene's picture after one more frame.
    Picture NextFrame() {
        EXPECT_EQ(engine->RenderFrame(0), S_OK);
        return hooks->Composed(u"scene").value_or(Picture{});
    }

    // The states the test window was told, in order.
    std::vector<LPARAM> Notices() {
        std::vector<LPARAM> states;
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
            EXPECT_EQ(message.message, kSourceRenderState);
            EXPECT_EQ(message.wParam, 9u);
            states.push_back(message.lParam);
        }
        return states;
    }

    static LONGLONG Frames(IRenderObject* object) {
        LONGLONG frames = -1;
        EXPECT_EQ(object->GetInt64(u"stats\\frames", &frames), S_OK);
        return frames;
    }

    HWND window = nullptr;
};

TEST_F(GameCapture, TheSceneShowsTheGamesColourOnlyOnceItConnects) {
    ComPtr<IRenderObject> game = CreateGame();
    ComPtr<IRenderObject> scene = CreateScene();
    EXPECT_EQ(PixelAt(NextFrame(), 1, 1), 0u);
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(false)));
    EXPECT_EQ(PixelAt(NextFrame(), 1, 1), 0u);

    // The registry's pipe name differs in case only: it is the same pipe.
    SimulatedGame connected = Game(true, 0x800000FF);
    connected.pipeName = u"\\\\.\\PIPE\\UID_ZorvicGameSource_PID42";
    ASSERT_TRUE(engines_testing::SetSimulatedGame(connected));
    const Picture picture = NextFrame();
    // Half-transparent blue, drawn twice over nothing: premultiplied 0x80 then 0xC0.
    EXPECT_NEAR(static_cast<int>(PixelAt(picture, 1, 1) >> 24), 0xC0, 1);
    EXPECT_NEAR(static_cast<int>(PixelAt(picture, 3, 0) & 0xFF), 0xC0, 1);
    EXPECT_EQ(PixelAt(picture, 2, 1) & 0x00FFFF00, 0u);
}

TEST_F(GameCapture, AConnectingGameTellsCapturingThenReadyAndLeavingTellsGone) {
    ComPtr<IRenderObject> game = CreateGame();
    EXPECT_TRUE(Notices().empty());  // no game yet: state 0, as the host assumes
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(false)));
    EXPECT_TRUE(Notices().empty());

    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true)));
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{1, 3}));
    EXPECT_EQ(hooks->ObjectState(u"game"), 3);
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true, 0xFFFF0000)));
    EXPECT_TRUE(Notices().empty());  // a change that keeps the state tells nothing

    ASSERT_TRUE(engines_testing::RemoveSimulatedGame(42));
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{2}));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(false)));
    EXPECT_TRUE(Notices().empty());  // still gone

    // A game without a frame size yet is captured but not ready.
    SimulatedGame sizeless = Game(true);
    sizeless.width = 0;
    ASSERT_TRUE(engines_testing::SetSimulatedGame(sizeless));
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{1}));
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true)));
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{3}));
}

TEST_F(GameCapture, AnObjectMadeForARunningGameTellsAtOnce) {
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true)));
    ComPtr<IRenderObject> game = CreateGame();
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{1, 3}));
    // An object on another pipe is not this game's.
    ComPtr<IRenderObject> other = CreateGame(u"\\\\.\\pipe\\uid_ZorvicGameSource_pid43");
    EXPECT_TRUE(Notices().empty());
}

TEST_F(GameCapture, AGameMovingToAnotherPipeLeavesTheObjectsOnTheOldOne) {
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true)));
    ComPtr<IRenderObject> game = CreateGame();
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{1, 3}));
    SimulatedGame moved = Game(true);
    moved.pipeName = u"\\\\.\\pipe\\other_pid42";
    ASSERT_TRUE(engines_testing::SetSimulatedGame(moved));
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{2}));
}

TEST_F(GameCapture, AFrozenGameKeepsItsLastFrameAndItsCounterStops) {
    ComPtr<IRenderObject> game = CreateGame();
    ComPtr<IRenderObject> scene = CreateScene();
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true, 0xFF00FF00)));
    NextFrame();
    NextFrame();
    // Drawn twice in each frame, received once.
    EXPECT_EQ(Frames(game.Get()), 2);

    SimulatedGame frozen = Game(true, 0xFFFF0000);
    frozen.frozen = true;
    ASSERT_TRUE(engines_testing::SetSimulatedGame(frozen));
    const LONGLONG sceneFrames = Frames(scene.Get());
    Picture picture = NextFrame();
    picture = NextFrame();
    EXPECT_EQ(PixelAt(picture, 0, 0), 0xFF00FF00u);  // the last frame, not the new colour
    EXPECT_EQ(Frames(game.Get()), 2);
    EXPECT_EQ(Frames(scene.Get()), sceneFrames + 2);    // composing goes on
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{1, 3}));  // from connecting; freezing tells nothing

    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true, 0xFFFF0000)));
    EXPECT_EQ(PixelAt(NextFrame(), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Frames(game.Get()), 3);
}

TEST_F(GameCapture, AWatchedGameCountsItsFramesWhenNothingDrawsIt) {
    // The host watches a game's counter while its item is hidden: frames still arrive.
    ComPtr<IRenderObject> game = CreateGame();
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true)));
    EXPECT_EQ(Frames(game.Get()), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(engine->RenderFrame(0), S_OK);
    }
    EXPECT_EQ(Frames(game.Get()), 3);

    SimulatedGame frozen = Game(true);
    frozen.frozen = true;
    ASSERT_TRUE(engines_testing::SetSimulatedGame(frozen));
    ASSERT_EQ(engine->RenderFrame(0), S_OK);
    EXPECT_EQ(Frames(game.Get()), 3);
}

TEST_F(GameCapture, TheGameLeavingTakesItsPictureAway) {
    ComPtr<IRenderObject> game = CreateGame();
    ComPtr<IRenderObject> scene = CreateScene();
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true)));
    EXPECT_NE(PixelAt(NextFrame(), 0, 0), 0u);
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(false)));
    EXPECT_EQ(PixelAt(NextFrame(), 0, 0), 0u);
    EXPECT_FALSE(hooks->Composed(u"game").has_value());
}

TEST_F(GameCapture, NativeSizeIsKnownOnlyWhileReady) {
    ComPtr<IRenderObject> game = CreateGame();
    LONG width = 0;
    LONG height = 0;
    EXPECT_EQ(game->GetPair(u"NativeSize", &width, &height), E_FAIL);
    ASSERT_TRUE(engines_testing::SetSimulatedGame(Game(true)));
    ASSERT_EQ(game->GetPair(u"NativeSize", &width, &height), S_OK);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    ASSERT_TRUE(engines_testing::RemoveSimulatedGame(42));
    EXPECT_EQ(game->GetPair(u"NativeSize", &width, &height), E_FAIL);
}

TEST_F(GameCapture, SurfaceSharingIsAnsweredByTheGameWhenItSaysSo) {
    ComPtr<IRenderObject> game = CreateGame();
    LONG sharing = -1;
    ASSERT_EQ(game->GetInt(u"params\\surfacesharingcurrent", &sharing), S_OK);
    EXPECT_EQ(sharing, 0);
    SimulatedGame sharingGame = Game(true);
    sharingGame.surfaceSharingCurrent = 1;
    ASSERT_TRUE(engines_testing::SetSimulatedGame(sharingGame));
    ASSERT_EQ(game->GetInt(u"params\\surfacesharingcurrent", &sharing), S_OK);
    EXPECT_EQ(sharing, 1);
}

TEST_F(GameCapture, RegistryChangesWhileFramesAreComposedStayConsistent) {
    ComPtr<IRenderObject> game = CreateGame();
    ComPtr<IRenderObject> scene = CreateScene();
    std::thread changer([] {
        for (int i = 0; i < 200; ++i) {
            engines_testing::SetSimulatedGame(Game(i % 2 == 0));
        }
        engines_testing::SetSimulatedGame(Game(true));
    });
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(engine->RenderFrame(0), S_OK);
    }
    changer.join();
    EXPECT_EQ(hooks->ObjectState(u"game"), 3);
    EXPECT_EQ(PixelAt(NextFrame(), 0, 0), 0xFF00FF00u);
    // Every notice sequence starts by capturing and ends ready.
    const std::vector<LPARAM> states = Notices();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), 1);
    EXPECT_EQ(states.back(), 3);
}

}  // namespace
}  // namespace haldor::render::testing
