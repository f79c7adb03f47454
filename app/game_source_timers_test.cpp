// The game-source timers: the running-games list from the configuration supplier, game captures
// whose frames stop or that stop capturing (under the manual clock), and game sources that follow
// the active game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "common/xml/serialize_node.h"
#include "control/events/shell_page_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/engine_support/simulated_games_testing.h"
#include "engines/render/render_engine_testing.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/com_testing.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/kernel/processes.h"
#include "platform/kernel/threads.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "scenes/haldor_view.h"
#include "sources/video_source.h"

namespace {

constexpr char16_t kPipe[] = u"\\\\.\\pipe\\uid_ZorvicGameSource_pid42";

// A dialog whose look-up of a lost game answers what the test says, and counts.
class GameWatchDialog : public CHaldorDlg {
public:
    INT FindGameSourceTarget(CVideoSource&, const CZorvicGameSourceXML&) override {
        ++lookUps;
        return gameFound ? 1 : 0;
    }

    bool gameFound = false;
    int lookUps = 0;
};

class GameSourceWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(RegisterCompanionClasses(), S_OK);
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        dialog.presentation.owner = &dialog;
        dialog.m_appEventQueue.SetPageHost(&page);
        ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        dialog.presentation.placements.push_back(scene);
    }
    void TearDown() override {
        dialog.m_appEventQueue.SetPageHost(nullptr);
        gameObject.Reset();
        gameScene.Reset();
        { const auto listed = std::move(dialog.presentation.placements); }
        scene.Reset();
        dialog.m_configurationSupplier.Reset();
        dialog.m_renderEngine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        engines_testing::ClearSimulatedGames();
        companions_testing::ResetCompanions();
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    CVideoItem* AddItem(CVideoSource* shared = nullptr) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene->items.push_back(item);
        item->SetSceneConfig(scene.Get());
        if (shared != nullptr) {
            item->SetSource(shared);
        } else {
            item->source->SetSourceText(u"<src pid=\"42\" />", SOURCE_KIND_GAME);
        }
        return item.Get();
    }
    static void GiveReplacement(CVideoItem& item) {
        ComPtr<CVideoItem> child;
        EXPECT_EQ(CreateVideoItem(child), S_OK);
        item.childItems.push_back(child);
    }

    // The game behind the source's capture, composed into a watched scene so that each frame
    // rendered counts one more frame of the capture.
    void StartGame(CVideoSource& source, bool frozen) {
        engines_testing::SimulatedGame game;
        game.pid = 42;
        game.pipeName = kPipe;
        game.width = 3;
        game.height = 2;
        game.connected = true;
        game.frozen = frozen;
        engines_testing::SetSimulatedGame(game);
        if (!gameObject) {
            const std::u16string xml = u"<object id=\"game\" type=\"game\"><data filename=\"" +
                                       std::u16string(kPipe) + u"\" value=\"1\"/></object>";
            ASSERT_EQ(dialog.m_renderEngine->CreateObject(xml.c_str(), nullptr,
                                                          gameObject.ReleaseAndGetAddressOf()),
                      S_OK);
            ASSERT_EQ(dialog.m_renderEngine->CreateObject(
                          u"<object id=\"scene\" type=\"scene\"><bitmapinfoheader biWidth=\"4\" "
                          u"biHeight=\"2\"/><object id=\"game\"/></object>",
                          nullptr, gameScene.ReleaseAndGetAddressOf()),
                      S_OK);
            LONGLONG frames = 0;
            gameScene->GetInt64(u"stats\\frames", &frames);
        }
        source.renderObject = gameObject;
    }
    // One frame rendered, then the timer's work, then the clock moves on.
    void Tick(ULONGLONG advanceMs) {
        dialog.m_renderEngine->RenderFrame(0);
        dialog.OnGameSourceListTimer();
        haldor::ManualClock::Advance(advanceMs);
    }

    haldor::ManualClock clock{100000};
    // The game-capture pipes are named with the system's immersive-process test, held there.
    GlobalObjectsScope globals;
    GameWatchDialog dialog;
    RecordingShellPage page;
    ComPtr<CVideoPlaceConfig> scene;
    ComPtr<IRenderObject> gameObject;
    ComPtr<IRenderObject> gameScene;
};

// A capture whose frames stop for more than 2000 ms keeps its last picture unless the source
// hides inactive games; then the items that have a replacement picture show it. Frames that come
// again bring the capture back.
TEST_F(GameSourceWatchTest, StalledFramesShowTheReplacementOnlyWhenTheSourceHidesInactiveGames) {
    for (const INT hideInactive : {0, 1}) {
        SCOPED_TRACE(hideInactive);
        scene->items.clear();
        CVideoItem* withReplacement = AddItem();
        CVideoSource& source = *withReplacement->source;
        CVideoItem* plain = AddItem(&source);
        GiveReplacement(*withReplacement);
        source.GameCapHideInactive = hideInactive;
        source.renderState = 1;
        StartGame(source, false);

        Tick(300);
        ASSERT_NE(source.seenFrameCount, 0);
        EXPECT_EQ(source.framesFlowing, 1);

        StartGame(source, true);
        Tick(0);  // the last frame counted
        const DWORD stalledSince = source.seenFrameCountTick;
        haldor::ManualClock::Advance(static_cast<DWORD>(stalledSince + 2000 - GetTickCount()));
        Tick(1);
        EXPECT_EQ(withReplacement->activeChildIndex, 0) << "not lost at exactly 2000 ms";
        EXPECT_EQ(source.framesFlowing, 1);

        Tick(300);  // 2001 ms
        EXPECT_EQ(withReplacement->activeChildIndex, hideInactive);
        EXPECT_EQ(plain->activeChildIndex, 0);
        EXPECT_EQ(source.framesFlowing, hideInactive != 0 ? 0 : 1);
        EXPECT_EQ(dialog.lookUps, 0);  // the source launched no game: nothing to look for

        StartGame(source, false);
        Tick(300);
        EXPECT_EQ(withReplacement->activeChildIndex, 0);
        EXPECT_EQ(source.framesFlowing, 1);
    }
}

// A capture that stopped capturing is looked for again once its state is more than 2000 ms old;
// found, the source reloads and the pages hear of it; not found, the items show their
// replacement. A source shown by several items is looked at once per tick.
TEST_F(GameSourceWatchTest, ALostCaptureIsLookedForAgainAfterMoreThan2000Ms) {
    struct Case {
        const char* name;
        BYTE state;
        bool found;
        INT hideInactive;
        INT replacementShown;
        bool announced;
    };
    const Case cases[] = {
        {"state 2, found", 2, true, 0, 0, true},
        {"state 2, not found, shown", 2, false, 0, 1, false},  // no frames at all: counter 0
        {"state 0, not found", 0, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->items.clear();
        page.scripts.clear();
        dialog.lookUps = 0;
        dialog.gameFound = c.found;
        CVideoItem* item = AddItem();
        AddItem(item->source.Get());
        GiveReplacement(*item);
        CVideoSource& source = *item->source;
        source.GameCapHideInactive = c.hideInactive;
        source.renderState = c.state;
        source.renderStateTick = GetTickCount();

        haldor::ManualClock::Advance(2000);
        dialog.OnGameSourceListTimer();
        EXPECT_EQ(dialog.lookUps, 0);
        EXPECT_EQ(item->activeChildIndex, 0);

        haldor::ManualClock::Advance(1);
        dialog.OnGameSourceListTimer();
        EXPECT_EQ(dialog.lookUps, 1);
        EXPECT_EQ(item->activeChildIndex, c.replacementShown);
        std::vector<CString> events;
        for (const std::u16string& script : page.scripts) {
            if (script.find(u"gsupdate") != std::u16string::npos) {
                events.emplace_back(script.c_str());
            }
        }
        if (c.announced) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].Find(u"AppOnEvent('videoitem:{"), 0)
                << Utf16ToUtf8(events[0].GetString());
            EXPECT_GE(events[0].Find(u"', 'gsupdate', '')"), 0)
                << Utf16ToUtf8(events[0].GetString());
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}

// The supplier is made on the first tick and told the unique id; one that cannot start, or whose
// answer fails, is let go and made again on the next tick. A text that is not XML leaves the list
// as it was.
TEST_F(GameSourceWatchTest, TheSupplierIsMadeAgainAfterItFails) {
    const auto initializations = [] {
        return companions_testing::Journal().EntriesOf("Initialize").size();
    };
    dialog.OnGameSourceListTimer();  // no unique id: the supplier refuses to start
    EXPECT_FALSE(dialog.m_configurationSupplier);
    dialog.OnGameSourceListTimer();
    EXPECT_EQ(initializations(), 2u);

    dialog.m_settings.SetGameSourceUniqueId(u"{0d5c7a2e-1111-4222-8333-944455556666}");
    companions_testing::SetRunningGames(
        u"<configuration><src pid=\"42\" width=\"1920\" height=\"1080\" /></configuration>");
    dialog.OnGameSourceListTimer();
    ASSERT_TRUE(dialog.m_configurationSupplier);
    ASSERT_EQ(dialog.m_gameSourceList.sources.size(), 1u);
    EXPECT_EQ(dialog.m_gameSourceList.sources[0].pid, 42u);

    companions_testing::SetRunningGames(u"<configuration><src pid=");
    dialog.OnGameSourceListTimer();
    EXPECT_EQ(dialog.m_gameSourceList.sources.size(), 1u);

    companions_testing::Failures().Add("GetConfiguration", E_FAIL, 1, "ConfigurationSupplier");
    dialog.OnGameSourceListTimer();
    EXPECT_FALSE(dialog.m_configurationSupplier);
    EXPECT_EQ(dialog.m_gameSourceList.sources.size(), 1u);
    dialog.OnGameSourceListTimer();
    EXPECT_TRUE(dialog.m_configurationSupplier);
    EXPECT_EQ(initializations(), 4u);
}

// A supplier answering a very long list is read once per tick, in one pass.
TEST_F(GameSourceWatchTest, ALongRunningGamesListIsReadWhole) {
    constexpr int kGames = 50000;
    std::u16string xml = u"<configuration>";
    for (int i = 1; i <= kGames; ++i) {
        const std::string pid = std::to_string(i);
        xml += u"<src pid=\"" + std::u16string(pid.begin(), pid.end()) + u"\" />";
    }
    xml += u"</configuration>";
    companions_testing::SetRunningGames(std::move(xml));
    dialog.m_settings.SetGameSourceUniqueId(u"{0d5c7a2e-1111-4222-8333-944455556666}");
    dialog.OnGameSourceListTimer();
    ASSERT_EQ(dialog.m_gameSourceList.sources.size(), std::size_t{kGames});
    EXPECT_EQ(dialog.m_gameSourceList.sources.back().pid, DWORD{kGames});
}

class ActiveGameTrackingTest : public GameSourceWatchTest {
protected:
    void SetUp() override {
        GameSourceWatchTest::SetUp();
        dialog.m_settings.m_gameSources = 1;
        dialog.m_settings.m_gameTrackMinSize = {640, 480};
        CZorvicGameSourceXML_src game;
        game.pid = kGamePid;
        game.handle = 9;
        game.GapiType = u"D3D11";
        game.width = 1920;
        game.height = 1080;
        // It draws now: a source reloaded looks among recent games only.
        game.lastframets = GetTickCount();
        dialog.m_gameSourceList.sources = {game};
        item = AddItem();
        source = item->source.Get();
        source->SetSourceText(u"<src pid=\"7\" handle=\"3\" replace=\"away.png\" />",
                              SOURCE_KIND_GAME);
        source->GameCapTrackActive = 1;
        source->shownUsers = 1;  // shown: only sources in use follow the game
    }
    void TearDown() override {
        source->shownUsers = 0;
        for (HWND window : windows) {
            haldor::ui::testing::DestroyForeignWindow(window);
        }
        GameSourceWatchTest::TearDown();
    }

    // A game window of its own process in the foreground.
    void ForegroundGame(RECT rect) {
        HWND window = ForeignWindow(u"GameWindow", kGamePid, rect, nullptr);
        SetForegroundWindow(window);
    }
    HWND ForeignWindow(const WCHAR* className, DWORD processId, RECT rect, HWND parent) {
        haldor::ui::testing::ForeignWindow data;
        data.className = className;
        data.title = u"game";
        data.processId = processId;
        data.threadId = processId;
        data.rect = rect;
        data.parent = parent;
        HWND window = haldor::ui::testing::CreateForeignWindow(data);
        EXPECT_NE(window, nullptr);
        windows.push_back(window);
        return window;
    }
    // What the source's text names now.
    struct Target {
        DWORD pid = 0;
        CString imageName;
        CString replace;
    };
    Target CurrentTarget() const {
        CXMLSerializeNode document(true, 0);
        EXPECT_TRUE(document.LoadDocument(source->item, false));
        CXMLSerializeNode src = document.GetChild(u"src", NODE_ELEMENT, false);
        CZorvicGameSourceXML_src game;
        game.ExchangeXml(src);
        Target target;
        target.pid = game.pid;
        src.ExchangeField(u"imagename", NODE_ATTRIBUTE, target.imageName, CString());
        src.ExchangeField(u"replace", NODE_ATTRIBUTE, target.replace, CString());
        return target;
    }

    static constexpr DWORD kGamePid = 4242;
    static constexpr RECT kFullScreen{0, 0, 1920, 1080};
    static constexpr RECT kWindowed{100, 100, 900, 700};
    CVideoItem* item = nullptr;
    CVideoSource* source = nullptr;
    std::vector<HWND> windows;
};

TEST_F(ActiveGameTrackingTest, FollowsTheForegroundGameAsTheSourceAsks) {
    struct Case {
        const char* name;
        RECT window;
        INT fullScreenOnly;
        DWORD gameWidth;
        INT hideInactive;
        DWORD expectedPid;
    };
    const Case cases[] = {
        {"full screen", kFullScreen, 1, 1920, 0, kGamePid},
        {"windowed, full screen asked", kWindowed, 1, 1920, 0, 7},
        {"windowed, any window", kWindowed, 0, 1920, 0, kGamePid},
        {"smaller than the minimum", kFullScreen, 1, 320, 0, 7},
        {"smaller, the old game gone and hidden", kFullScreen, 1, 320, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->SetSourceText(u"<src pid=\"7\" handle=\"3\" replace=\"away.png\" />",
                              SOURCE_KIND_GAME);
        source->GameCapTrackActiveFullscreen = c.fullScreenOnly;
        source->GameCapHideInactive = c.hideInactive;
        dialog.m_gameSourceList.sources[0].width = c.gameWidth;
        page.scripts.clear();
        ForegroundGame(c.window);

        dialog.OnActiveGameTimer();
        const Target target = CurrentTarget();
        EXPECT_EQ(target.pid, c.expectedPid);
        EXPECT_EQ(target.replace, CString(u"away.png"));  // the options travel with the game
        const bool switched = c.expectedPid != 7;
        EXPECT_EQ(target.imageName, CString(switched ? u"<unknown>" : u""));
        // The reload announces the game it found ("gsinst") before the switch is announced.
        const auto updates = std::count_if(
            page.scripts.begin(), page.scripts.end(), [](const std::u16string& script) {
                return script.find(u"'gsupdate'") != std::u16string::npos;
            });
        EXPECT_EQ(updates, switched ? 1 : 0);
        EXPECT_EQ(page.scripts.size(), switched ? 2u : 0u);
    }
}

TEST_F(ActiveGameTrackingTest, NothingWhileTrackingIsOff) {
    dialog.m_settings.m_gameSources = 0;
    ForegroundGame(kFullScreen);
    dialog.OnActiveGameTimer();
    EXPECT_EQ(CurrentTarget().pid, 7u);
    EXPECT_TRUE(page.scripts.empty());
}

// A store application's frame belongs to a host process; the game is the process of the content
// window inside it.
TEST_F(ActiveGameTrackingTest, AnApplicationFrameIsOwnedByItsContentWindow) {
    HWND frame = ForeignWindow(u"ApplicationFrameWindow", 99, kFullScreen, nullptr);
    ForeignWindow(u"Windows.UI.Core.CoreWindow", kGamePid, RECT{0, 0, 1920, 1080}, frame);
    SetForegroundWindow(frame);
    dialog.OnActiveGameTimer();
    EXPECT_EQ(CurrentTarget().pid, kGamePid);
}

// A source that launched its game and does not track the active game follows its launcher into
// the process it started. The reload that follows finds the launcher again from the launcher
// list: the game's outermost listed ancestor.
TEST_F(ActiveGameTrackingTest, ALaunchedGameIsFollowedIntoTheProcessItStarts) {
    constexpr DWORD kLauncherPid = 4240;
    process_testing::SetFakeProcesses({
        {.id = kLauncherPid, .imagePath = u"\\Device\\HarddiskVolume1\\Store\\Launcher.exe"},
        {.id = kGamePid,
         .imagePath = u"\\Device\\HarddiskVolume1\\Games\\Game.exe",
         .parentId = kLauncherPid},
    });
    dialog.m_settings.m_gameSourceRelatedParents = u"launcher.exe";
    for (const INT trackActive : {0, 1}) {
        SCOPED_TRACE(trackActive);
        source->SetSourceText(u"<src pid=\"7\" handle=\"3\" />", SOURCE_KIND_GAME);
        source->GameCapTrackActive = trackActive;
        source->launcherHandle = OpenProcess(SYNCHRONIZE, FALSE, kLauncherPid);
        ASSERT_NE(source->launcherHandle, nullptr);
        source->launcherProcessId = kLauncherPid;
        ForegroundGame(kFullScreen);

        dialog.OnActiveGameTimer();
        EXPECT_EQ(CurrentTarget().pid, kGamePid);
        EXPECT_EQ(CurrentTarget().imageName, CString(u"Game.exe"));
        EXPECT_EQ(source->launcherProcessId, kLauncherPid);
        source->CloseLauncher();
    }
    process_testing::ResetProcesses();
}

// A game-capture exception for the foreground game's image keeps tracking away from it.
TEST_F(ActiveGameTrackingTest, AnExceptionWithNoTrackActiveKeepsTheSourceOnItsGame) {
    process_testing::SetFakeProcesses({
        {.id = kGamePid, .imagePath = u"\\Device\\HarddiskVolume1\\Games\\Game.exe"},
    });
    ASSERT_EQ(dialog.m_gameSourceExtraConfigurationTree.Parse(
                  u"root={ExceptionList={img=game.exe{notrackactive=1}}}"),
              S_OK);
    ForegroundGame(kFullScreen);
    dialog.OnActiveGameTimer();
    EXPECT_EQ(CurrentTarget().pid, 7u);
    process_testing::ResetProcesses();
}

// The application sound follows the foreground window: the first item of the main view's scene
// whose source belongs to the foreground process (its own process, or its window's) chooses it;
// without one, or without a view showing a scene, it stays.
TEST_F(GameSourceWatchTest, TheForegroundGameChoosesTheApplicationSound) {
    const auto foreign = [](const char16_t* className, DWORD pid, HWND parent) {
        haldor::ui::testing::ForeignWindow window;
        window.className = className;
        window.processId = pid;
        window.threadId = pid + 1;
        window.rect = RECT{0, 0, 800, 600};
        window.parent = parent;
        return haldor::ui::testing::CreateForeignWindow(window);
    };
    const HWND byWindow = foreign(u"Game", 4242, nullptr);
    const HWND other = foreign(u"Game", 4343, nullptr);
    const HWND frame = foreign(u"ApplicationFrameWindow", 99, nullptr);
    foreign(u"Windows.UI.Core.CoreWindow", 4343, frame);
    const HWND stranger = foreign(u"Other", 77, nullptr);
    AddItem()->source->capturedWindow = byWindow;
    AddItem()->source->capturedProcessId = 4343;
    AddItem()->source->capturedProcessId = 4343;
    struct Case {
        const char* name;
        HWND foreground;
        bool view;
        DWORD chosen;
    };
    const Case cases[] = {
        {"no view shows the scene", other, false, 0},
        {"no foreground window", nullptr, true, 0},
        {"the source's window", byWindow, true, 4242},
        {"the source's process", other, true, 4343},
        {"a store app through its core window", frame, true, 4343},
        {"no item's process", stranger, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.m_views.clear();
        if (c.view) {
            auto view = std::make_unique<CHaldorView>();
            view->Bind(&dialog, 0);
            view->m_currentSceneRef = SceneRef(0);
            view->m_windowsCreated = 1;
            dialog.m_views.push_back(std::move(view));
        }
        dialog.m_settings.m_appAudioProcess = 0;
        dialog.m_foregroundWindow = c.foreground;
        dialog.SelectForegroundGameSource();
        EXPECT_EQ(dialog.m_settings.m_appAudioProcess, c.chosen);
    }
    dialog.m_views.clear();
    for (HWND window : {byWindow, other, frame, stranger}) {
        haldor::ui::testing::DestroyForeignWindow(window);
    }
}

}  // namespace
