#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "items/script_sink_test_support.h"
#include "items/video_item.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"
#include "scenes/effect_list_shaders.h"
#include "scenes/render_thread_test_support.h"
#include "scenes/scene_playback.h"
#include "scenes/video_dlg.h"
#include "scenes/view_switch_steps.h"
#include "scenes/view_transition.h"
#include "sources/video_source.h"

namespace {

// A dialog that keeps what it tells the global scripts.
class ScriptWatchingDialog : public CHaldorDlg {
public:
    void BroadcastToGlobalScripts(const WCHAR* statement) override {
        statements.push_back(statement);
    }
    std::vector<std::u16string> statements;
};

// A media graph as a playback group sees it: a run state, a position, and what it was told.
class PlaybackGraph final : public haldor::testing::StubMediaGraph {
public:
    HRESULT SetText(const WCHAR* path, const WCHAR* text) override {
        if (std::u16string_view(path) == u"state\\state") {
            running = std::u16string_view(text) == u"running";
            calls.push_back(running ? u"run" : u"pause");
        }
        return S_OK;
    }
    HRESULT GetText(const WCHAR* path, BSTR* text) override {
        if (std::u16string_view(path) != u"state\\state") {
            return E_INVALIDARG;
        }
        *text = SysAllocString(running ? u"running" : u"paused");
        return S_OK;
    }
    HRESULT SetInt64(const WCHAR* path, LONGLONG value) override {
        if (std::u16string_view(path) == u"stats\\graphtime") {
            position = value;
            calls.push_back(u"seek " + Utf8ToUtf16(std::to_string(value)));
        }
        return S_OK;
    }
    HRESULT GetInt64(const WCHAR* path, LONGLONG* value) override {
        if (std::u16string_view(path) != u"stats\\graphtime") {
            return E_INVALIDARG;
        }
        *value = position;
        return S_OK;
    }
    HRESULT SetInt(const WCHAR* path, LONG value) override {
        if (std::u16string_view(path) == u"state\\complete") {
            calls.push_back(u"complete " + Utf8ToUtf16(std::to_string(value)));
        }
        return S_OK;
    }

    bool running = false;
    LONGLONG position = 0;
    std::vector<std::u16string> calls;
};

// A dialog with views, a render engine of the stand-in and a recording shell page.
class SwitchingTest : public ::testing::Test {
protected:
    void SetUp() override {
        render_thread_testing::AttachEngine(dialog);
        dialog.m_appEventQueue.SetPageHost(&page);
        // The global transition is an effect of the list, with its shader in the engine.
        render_thread_testing::RegisterFadeTransition(dialog);
        dialog.m_settings.m_currentTransition = u"fade";
        for (int number = 0; number < 2; ++number) {
            AddView();
        }
    }

    void TearDown() override {
        dialog.m_views.clear();
        dialog.presentation.placements.clear();
        dialog.presentation.internalScenes.clear();
        dialog.presentation.nestedScenes.clear();
        dialog.m_appEventQueue.SetPageHost(nullptr);
        render_thread_testing::ReleaseEngine(dialog);
    }

    CHaldorView& AddView() {
        CHaldorView& view = render_thread_testing::AddView(dialog);
        view.m_enabled = 1;
        return view;
    }

    // A listed scene of `items` items, at the end of the list.
    CVideoPlaceConfig* AddScene(int items = 0) {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        for (int i = 0; i < items; ++i) {
            AddItem(*scene);
        }
        dialog.presentation.placements.push_back(scene);
        return scene.Get();
    }

    CVideoItem* AddItem(CVideoPlaceConfig& scene) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene.items.push_back(item);
        item->SetSceneConfig(&scene);
        return item.Get();
    }

    HRESULT Load(UINT view, INT number, const WCHAR* token = nullptr, INT switching = 1,
                 INT allowed = 1) {
        if (view < dialog.m_views.size()) {
            dialog.m_views[view]->m_currentSceneRef.number = number;
        }
        return dialog.LoadSceneInView(view, switching, token, allowed);
    }

    CVideoPlaceConfig* Shown(UINT view) {
        return dialog.m_views[view]->m_videoDlg->m_shownScene.Get();
    }

    // The "OnTransitionDone" page calls made so far.
    std::vector<std::u16string> TransitionsDone() const {
        std::vector<std::u16string> done;
        for (const std::u16string& script : page.scripts) {
            if (script.find(u"OnTransitionDone") != std::u16string::npos) {
                done.push_back(script);
            }
        }
        return done;
    }

    ScriptWatchingDialog dialog;
    RecordingShellPage page;
};

TEST(SceneLoadStatement, NamesTheSceneByNumberOrEscapedInternalId) {
    struct Case {
        INT number;
        const char16_t* id;
        const char16_t* statement;
    };
    const Case cases[] = {
        {SceneRef::kNone, u"", u"OnSceneLoad(1, '-1');"},
        {0, u"", u"OnSceneLoad(1, '0');"},
        {12, u"ignored", u"OnSceneLoad(1, '12');"},
        {SceneRef::kById, u"intro", u"OnSceneLoad(1, 'iintro');"},
        {SceneRef::kById, u"", u"OnSceneLoad(1, 'i');"},
        // A page chose this id: it must stay inside the literal.
        {SceneRef::kById, u"x');alert(1);//\\\n", u"OnSceneLoad(1, 'ix\\');alert(1);//\\\\\\n');"},
    };
    for (const Case& c : cases) {
        SceneRef ref;
        ref.number = c.number;
        ref.id = c.id;
        CString statement;
        FormatSceneLoadStatement(statement, 1, ref);
        EXPECT_EQ(statement.str(), std::u16string(c.statement)) << c.number;
    }
}

TEST_F(SwitchingTest, ABadViewNumberChangesNothing) {
    CVideoPlaceConfig* scene = AddScene(1);
    ASSERT_EQ(Load(1, 0), S_OK);
    dialog.statements.clear();
    page.scripts.clear();

    EXPECT_EQ(Load(2, 0, u"token"), S_FALSE);
    EXPECT_EQ(dialog.SwapViewScenes(0, 2, u"token", 1), S_FALSE);
    EXPECT_EQ(dialog.SwapViewScenes(7, 1, u"token", 1), S_FALSE);
    EXPECT_EQ(dialog.m_views[1]->m_currentSceneRef.number, 0);
    EXPECT_EQ(Shown(1), scene);
    EXPECT_EQ(Shown(0), nullptr);
    EXPECT_TRUE(dialog.statements.empty());
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(SwitchingTest, TheProgramViewTakesTheGlobalTransitionUnlessTheSceneNamesOne) {
    dialog.m_settings.m_currentTransition = u"fade";
    dialog.m_settings.m_transitionTime = 300;
    struct Case {
        const char16_t* trid;
        INT trtime;
        const char16_t* id;
        INT time;
    };
    // The scene's time alone never counts: an empty id takes the global time too.
    const Case cases[] = {{u"", 900, u"fade", 300},
                          {u"", 0, u"fade", 300},
                          {u"wipe", 900, u"wipe", 900},
                          {u"wipe", 0, u"wipe", 0}};
    for (const Case& c : cases) {
        CVideoPlaceConfig* scene = AddScene();
        scene->trid = c.trid;
        scene->trtime = c.trtime;
        ASSERT_EQ(Load(0, static_cast<INT>(dialog.presentation.placements.size()) - 1), S_OK);
        const CViewTransition& transition = *dialog.m_views[0]->m_transition;
        EXPECT_EQ(transition.m_timeMs, c.time) << Utf16ToUtf8(c.trid);
        EXPECT_EQ(transition.m_id.str(), std::u16string(c.id)) << Utf16ToUtf8(c.trid);
    }
}

TEST_F(SwitchingTest, OnlyTheProgramViewSelectsATransitionAndSetsItsRegisters) {
    dialog.m_settings.m_outputWidth = 1280;
    dialog.m_settings.m_outputHeight = 720;
    AddScene(3);
    AddScene(5);
    ASSERT_EQ(Load(0, 0), S_OK);
    ASSERT_EQ(Load(0, 1), S_OK);
    const float* registers = dialog.m_views[0]->m_transition->m_registers;
    for (int random = 0; random < 2; ++random) {
        EXPECT_GE(registers[random], 0.0F);
        EXPECT_LE(registers[random], 1.0F);
    }
    EXPECT_EQ(registers[3], 0.0F);
    EXPECT_EQ(registers[4], 1280.0F);
    EXPECT_EQ(registers[5], 720.0F);
    // Above the larger of the old scene's 3 and the new scene's 5 items.
    EXPECT_EQ(registers[7], 106.0F);

    ASSERT_EQ(Load(1, 0), S_OK);
    const CViewTransition& other = *dialog.m_views[1]->m_transition;
    EXPECT_EQ(other.m_registers[7], 0.0F);
    EXPECT_EQ(other.m_timeMs, 0);
    EXPECT_EQ(other.m_startTime, 0);
}

TEST_F(SwitchingTest, SwitchingToTheShownSceneRebuildsItFromTheSameScene) {
    CVideoPlaceConfig* scene = AddScene(2);
    ASSERT_EQ(Load(0, 0), S_OK);
    render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get())->Journal().Clear();

    ASSERT_EQ(Load(0, 0, u"again"), S_OK);
    EXPECT_EQ(Shown(0), scene);
    // The transition object shows the old picture: the items of that very scene.
    const std::string itemsObject = Utf16ToUtf8(scene->GetObjectsEngineId().str());
    int overlays = 0;
    for (const JournalEntry& entry :
         render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get())
             ->Journal()
             .EntriesOf("CreateObject")) {
        if (entry.object == "obj-transition-0") {
            ++overlays;
            EXPECT_NE(entry.arguments.find(itemsObject), std::string::npos) << entry.arguments;
        }
    }
    EXPECT_EQ(overlays, 1);
}

TEST_F(SwitchingTest, AnInternalSceneIsAnnouncedByItsEscapedId) {
    ComPtr<CVideoPlaceConfig> internal;
    ASSERT_EQ(CreateVideoPlaceConfig(internal), S_OK);
    internal->SetOwnerDialog(&dialog);
    const CString id(u"a'b\\c");
    dialog.presentation.internalScenes[id] = internal;
    CHaldorView& view = *dialog.m_views[1];
    view.m_currentSceneRef.number = SceneRef::kById;
    view.m_currentSceneRef.id = id;

    ASSERT_EQ(dialog.LoadSceneInView(1, 1, nullptr, 1), S_OK);
    EXPECT_EQ(Shown(1), internal.Get());
    ASSERT_EQ(dialog.statements.size(), 1u);
    EXPECT_EQ(dialog.statements[0], u"OnSceneLoad(1, 'ia\\'b\\\\c');");
}

TEST_F(SwitchingTest, AViewWhoseSceneLeftThePresentationShowsAValidScene) {
    AddScene(1);
    AddScene(1);
    CVideoPlaceConfig* last = AddScene(2);
    ASSERT_EQ(Load(1, 2), S_OK);
    ASSERT_EQ(Shown(1), last);

    dialog.presentation.placements.pop_back();
    dialog.presentation.UpdateSceneReferences();
    ASSERT_EQ(dialog.LoadSceneInView(1, 0, nullptr, 0), S_OK);

    CVideoPlaceConfig* shown = Shown(1);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, last);
    ComPtr<CVideoPlaceConfig> named;
    dialog.presentation.GetScene(named, dialog.m_views[1]->m_currentSceneRef);
    if (named) {
        EXPECT_EQ(shown, named.Get());
    } else {
        EXPECT_TRUE(shown->placeholder);
        EXPECT_TRUE(shown->items.empty());
    }
}

TEST_F(SwitchingTest, ANewViewWithoutSceneShowsAnEmptyPlaceholder) {
    ASSERT_EQ(Load(1, SceneRef::kNone, u"first"), S_OK);
    ASSERT_NE(Shown(1), nullptr);
    EXPECT_TRUE(Shown(1)->placeholder);
    EXPECT_EQ(dialog.statements, std::vector<std::u16string>{u"OnSceneLoad(1, '-1');"});
    // A view other than the program view cuts: the token comes back at once.
    EXPECT_EQ(TransitionsDone().size(), 1u);
}

TEST_F(SwitchingTest, ASwapTransitionsOnlyTheProgramViewAndEchoesTheTokenForBoth) {
    CVideoPlaceConfig* first = AddScene(1);
    CVideoPlaceConfig* second = AddScene(2);
    ASSERT_EQ(Load(0, 0, nullptr, 0, 0), S_OK);
    ASSERT_EQ(Load(1, 1, nullptr, 0, 0), S_OK);
    dialog.statements.clear();
    page.scripts.clear();
    // The scene panel records the exchanged references before it asks for the swap.
    std::swap(dialog.m_views[0]->m_currentSceneRef, dialog.m_views[1]->m_currentSceneRef);

    ASSERT_EQ(dialog.SwapViewScenes(1, 0, u"swap'1", 1), S_OK);
    EXPECT_EQ(Shown(0), second);
    EXPECT_EQ(Shown(1), first);
    EXPECT_EQ(dialog.statements,
              (std::vector<std::u16string>{u"OnSceneLoad(1, '0');", u"OnSceneLoad(0, '1');"}));
    // View 1 cut and answered at once; view 0 runs its transition and answers when it ends.
    const CViewTransition& program = *dialog.m_views[0]->m_transition;
    EXPECT_EQ(dialog.m_views[1]->m_transition->m_startTime, 0);
    EXPECT_NE(program.m_startTime, 0);
    std::vector<std::u16string> done = TransitionsDone();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0].find(u"view:1,tr:swap\\'1"), std::u16string::npos) << Utf16ToUtf8(done[0]);

    dialog.m_views[0]->m_transition->Finish();
    done = TransitionsDone();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_NE(done[1].find(u"view:0,tr:swap\\'1"), std::u16string::npos) << Utf16ToUtf8(done[1]);
}

TEST_F(SwitchingTest, ACutAnswersTheCallerTokenAtOnce) {
    struct Case {
        const char16_t* trid;  // the new scene's own transition
        INT switching;
        INT allowed;
        bool runs;
    };
    const Case cases[] = {
        {u"", 1, 1, true},
        {u"", 1, 0, false},
        // A rebuild never transitions.
        {u"", 0, 1, false},
        // An effect the transition list does not hold cannot be prepared: the switch cuts.
        {u"missing", 1, 1, false},
    };
    for (const Case& c : cases) {
        AddScene(1);
        CVideoPlaceConfig* next = AddScene(1);
        next->trid = c.trid;
        const INT count = static_cast<INT>(dialog.presentation.placements.size());
        ASSERT_EQ(Load(0, count - 2), S_OK);
        dialog.m_views[0]->m_transition->Finish();
        page.scripts.clear();

        ASSERT_EQ(Load(0, count - 1, u"tok", c.switching, c.allowed), S_OK);
        const std::string label =
            Utf16ToUtf8(c.trid) + std::to_string(c.switching) + std::to_string(c.allowed);
        EXPECT_EQ(dialog.m_views[0]->m_transition->m_startTime != 0, c.runs) << label;
        dialog.m_views[0]->m_transition->Finish();
        const std::vector<std::u16string> done = TransitionsDone();
        ASSERT_EQ(done.size(), 1u) << label;
        EXPECT_NE(done[0].find(u"view:0,tr:tok"), std::u16string::npos) << Utf16ToUtf8(done[0]);
    }
}

TEST_F(SwitchingTest, PlugInPagesOfTheSceneAndItsGroupsLearnItLoaded) {
    CVideoPlaceConfig* scene = AddScene();
    CVideoItem* pageItem = AddItem(*scene);
    CVideoItem* group = AddItem(*scene);
    group->source->type = SOURCE_KIND_GROUP;
    CVideoItem* inner = AddItem(*group->source->nestedScene);
    // The scene runs already, so loading it again keeps its sources and the pages they hold.
    ASSERT_EQ(Load(1, 0), S_OK);
    ComPtr<RecordingBrowser> pageBrowser = new RecordingBrowser;
    pageItem->source->browser = pageBrowser;
    ComPtr<RecordingBrowser> innerBrowser = new RecordingBrowser;
    inner->source->browser = innerBrowser;

    ASSERT_EQ(Load(1, 0), S_OK);
    EXPECT_EQ(pageBrowser->ScriptsStartingWith(u"OnSceneLoad"),
              std::vector<std::u16string>{u"OnSceneLoad();"});
    EXPECT_EQ(innerBrowser->ScriptsStartingWith(u"OnSceneLoad"),
              std::vector<std::u16string>{u"OnSceneLoad();"});
    pageItem->source->browser.Reset();
    inner->source->browser.Reset();
}

TEST_F(SwitchingTest, ASceneSwappedIntoTheProgramViewCompletesItsLoadThere) {
    CVideoPlaceConfig* program = AddScene(1);
    CVideoPlaceConfig* other = AddScene();
    CVideoItem* pageItem = AddItem(*other);
    ASSERT_EQ(Load(0, 0), S_OK);
    ASSERT_EQ(Load(1, 1), S_OK);
    ComPtr<RecordingBrowser> pageBrowser = new RecordingBrowser;
    pageItem->source->browser = pageBrowser;

    // The program view's pending scene load runs once, at the swap; the view that takes the
    // program scene cuts and has none.
    ASSERT_EQ(dialog.SwapViewScenes(0, 1, nullptr, 1), S_OK);
    EXPECT_EQ(Shown(0), other);
    EXPECT_EQ(Shown(1), program);
    EXPECT_EQ(dialog.m_views[0]->m_transition->m_sceneLoadPending, 0);
    EXPECT_EQ(pageBrowser->ScriptsStartingWith(u"OnSceneLoad"),
              std::vector<std::u16string>{u"OnSceneLoad();"});
    dialog.m_views[0]->m_transition->Finish();
    EXPECT_EQ(pageBrowser->ScriptsStartingWith(u"OnSceneLoad").size(), 1u) << "completed once";
    pageItem->source->browser.Reset();
}

TEST_F(SwitchingTest, OnTheProgramViewAPlaylistThatForgetsItsPositionStartsOver) {
    for (UINT view : {0U, 1U}) {
        CVideoPlaceConfig* scene = AddScene();
        CVideoSource& source = *AddItem(*scene)->source;
        source.type = SOURCE_KIND_MEDIA_FILE;
        source.RememberPosition = 0;
        source.FilePlaylist = u"a.mp4*x*1*0*100*0*0*0**|b.mp4*y*1*0*100*0*0*0**";
        source.RebuildPlaylist();
        ASSERT_EQ(source.playlist.size(), 2u);
        source.item = u"b.mp4*y";
        ASSERT_EQ(Load(view, static_cast<INT>(dialog.presentation.placements.size()) - 1), S_OK);
        EXPECT_EQ(source.item.str(), view == 0 ? u"a.mp4*x" : u"b.mp4*y") << view;
    }
}

TEST_F(SwitchingTest, SavingSourceStatesNeedsAViewThatShowsAScene) {
    EXPECT_EQ(dialog.SaveViewSourceStates(2, 0), S_FALSE);
    AddView();
    dialog.m_views[2].reset();
    EXPECT_EQ(dialog.SaveViewSourceStates(2, 0), S_FALSE);
    EXPECT_EQ(dialog.SaveViewSourceStates(1, 0), E_FAIL);

    CVideoPlaceConfig* scene = AddScene();
    CVideoSource& source = *AddItem(*scene)->source;
    CVideoItem* group = AddItem(*scene);
    group->source->type = SOURCE_KIND_GROUP;
    CVideoSource& inner = *AddItem(*group->source->nestedScene)->source;
    ASSERT_EQ(Load(1, 0), S_OK);

    ComPtr<PlaybackGraph> graph = new PlaybackGraph;
    graph->position = 420000;
    graph->running = true;
    inner.graphObject = graph;
    inner.playable = 1;
    inner.syncGroup->Add(&inner);
    source.StatsFramesRendered = 77;
    inner.StatsFramesRendered = 5;
    EXPECT_EQ(dialog.SaveViewSourceStates(1, 0), S_OK);
    EXPECT_EQ(source.StatsFramesRendered, 0);
    EXPECT_EQ(inner.StatsFramesRendered, 0);
    // A group's items' sources keep their position too.
    EXPECT_EQ(inner.LastPosition, 420000);
    inner.graphObject.Reset();
}

// ---- Playback rules ----

class PlaybackRulesTest : public SwitchingTest {
protected:
    // A media item of the program view's scene, playing through `graph`.
    CVideoSource& MediaSource(CVideoPlaceConfig& scene, PlaybackGraph* graph) {
        CVideoItem* item = AddItem(scene);
        item->owner = &dialog;
        CVideoSource& source = *item->source;
        source.type = SOURCE_KIND_MEDIA_FILE;
        source.playable = 1;
        source.graphObject = graph;
        source.owner = &dialog;
        source.AttachItem(item);
        // Its built file graph joins its sync group, which keeps the graph's run state.
        source.syncGroup->Add(&source);
        graph->calls.clear();
        return source;
    }

    // A clip of a new scene, which the program view shows or not: its graph stands at 700,
    // running or not; the position it kept is 500.
    struct SceneClip {
        CVideoPlaceConfig* scene;
        ComPtr<PlaybackGraph> graph;
        CVideoSource* source;
    };
    SceneClip ClipOfANewScene(bool shownInProgramView, bool running) {
        CVideoPlaceConfig* shown = AddScene();
        CVideoPlaceConfig* other = AddScene();
        ShowInProgramView(shownInProgramView ? shown : other);
        ComPtr<PlaybackGraph> graph = new PlaybackGraph;
        graph->running = running;
        graph->position = 700;
        CVideoSource& source = MediaSource(*shown, graph.Get());
        source.LastPosition = 500;
        return {shown, graph, &source};
    }

    // The program view shows `scene` as far as the sources' questions go, without a use of it:
    // a use would start the sources and replace the graphs the tests give them.
    void ShowInProgramView(CVideoPlaceConfig* scene) {
        ComPtr<CVideoPlaceConfig> pointer = scene;
        dialog.m_views[0]->m_videoDlg->m_shownScene.SwapPointer(pointer);
    }

    void TearDown() override {
        ShowInProgramView(nullptr);
        for (const auto& placement : dialog.presentation.placements) {
            for (const ComPtr<CVideoItem>& item : placement->items) {
                item->source->items.Clear();
                item->source->graphObject.Reset();
            }
        }
        SwitchingTest::TearDown();
    }
};

TEST_F(PlaybackRulesTest, LoadRulesPauseSeekAndRunByTheSourceSettings) {
    struct Case {
        INT startOnLoad;
        bool inCurrentScene;
        INT rememberPosition;
        bool running;
        std::vector<std::u16string> calls;
        bool runningAfter;
        INT64 lastPosition;
    };
    const Case cases[] = {
        {1, true, 1, false, {u"run"}, true, 500},
        {1, true, 1, true, {}, true, 500},
        // Loaded, but not in the program view's scene: paused, not started.
        {1, false, 1, true, {u"pause"}, false, 500},
        {0, true, 1, true, {u"pause"}, false, 500},
        {0, true, 1, false, {}, false, 500},
        // Forgetting the position goes back to the start even without starting.
        {0, true, 0, false, {u"pause", u"seek 0"}, false, 0},
        {1, true, 0, false, {u"pause", u"seek 0", u"run"}, true, 0},
        {1, true, 0, true, {u"pause", u"seek 0", u"run"}, true, 0},
    };
    for (const Case& c : cases) {
        const SceneClip clip = ClipOfANewScene(c.inCurrentScene, c.running);
        PlaybackGraph* graph = clip.graph.Get();
        CVideoSource& source = *clip.source;
        source.StartOnLoad = c.startOnLoad;
        source.RememberPosition = c.rememberPosition;

        clip.scene->ApplyPlaybackOnLoad();
        const std::string label = std::to_string(c.startOnLoad) + std::to_string(c.inCurrentScene) +
                                  std::to_string(c.rememberPosition) + std::to_string(c.running);
        // The group may pause and align its members on the way; what it ends with counts.
        EXPECT_EQ(graph->calls.empty(), c.calls.empty()) << label;
        if (!c.calls.empty() && !graph->calls.empty()) {
            EXPECT_EQ(graph->calls.back(), c.calls.back()) << label;
        }
        if (c.rememberPosition == 0) {
            EXPECT_EQ(graph->position, 0) << label;
        }
        EXPECT_EQ(graph->running, c.runningAfter) << label;
        EXPECT_EQ(source.LastPosition, c.lastPosition) << label;
        EXPECT_EQ(source.LastRunState, c.startOnLoad) << label;
    }
}

// A rebuilt scene (a presentation loaded, the sources made again) restores each clip's kept run
// state; a clip that kept none starts as a load of its scene would start it.
TEST_F(PlaybackRulesTest, RestoringRunsWhatRanAndStartsWhatKeptNoRunStateByItsSettings) {
    struct Case {
        const char* name;
        INT lastRunState;
        INT startOnLoad;
        bool inCurrentScene;
        bool running;
        bool runningAfter;
        INT lastRunStateAfter;
    };
    const Case cases[] = {
        {"no kept state, starts on load, shown", -1, 1, true, false, true, 1},
        {"no kept state, no start on load", -1, 0, true, false, false, -1},
        {"no kept state, not in the program view's scene", -1, 1, false, false, false, -1},
        {"kept stopped, though it starts on load", 0, 1, true, true, false, 0},
        {"kept running, though it does not start on load", 1, 0, true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneClip clip = ClipOfANewScene(c.inCurrentScene, c.running);
        CVideoSource& source = *clip.source;
        source.StartOnLoad = c.startOnLoad;
        source.LastRunState = c.lastRunState;

        clip.scene->RestorePlayback();

        EXPECT_EQ(clip.graph->running, c.runningAfter);
        EXPECT_EQ(source.LastRunState, c.lastRunStateAfter);
        EXPECT_EQ(clip.graph->position, 500) << "every clip goes back to its kept position";
    }
}

TEST_F(PlaybackRulesTest, RulesReachTheMediaInsideGroups) {
    CVideoPlaceConfig* scene = AddScene();
    ShowInProgramView(scene);
    CVideoItem* group = AddItem(*scene);
    group->owner = &dialog;
    group->source->type = SOURCE_KIND_GROUP;
    group->source->owner = &dialog;
    group->source->AttachItem(group);
    ComPtr<PlaybackGraph> graph = new PlaybackGraph;
    CVideoSource& inner = MediaSource(*group->source->nestedScene, graph.Get());
    inner.RememberPosition = 0;
    graph->position = 900;

    scene->ApplyPlaybackOnLoad();
    ASSERT_FALSE(graph->calls.empty());
    EXPECT_EQ(graph->calls.back(), u"run");
    EXPECT_TRUE(graph->running);
    EXPECT_EQ(graph->position, 0);

    graph->calls.clear();
    inner.LastPosition = 300;
    inner.LastRunState = 0;
    scene->RestorePlayback();
    EXPECT_FALSE(graph->running);
    EXPECT_EQ(graph->position, 300);

    // The program view moves on to a scene that does not hold the group: its media pause.
    graph->calls.clear();
    graph->running = true;
    ShowInProgramView(AddScene());
    scene->PausePlayback();
    EXPECT_EQ(graph->calls, std::vector<std::u16string>{u"pause"});
    group->source->items.Clear();
    inner.items.Clear();
    inner.graphObject.Reset();
}

TEST_F(PlaybackRulesTest, MediaStillUsedByTheProgramViewKeepPlaying) {
    CVideoPlaceConfig* scene = AddScene();
    ShowInProgramView(scene);
    ComPtr<PlaybackGraph> graph = new PlaybackGraph;
    graph->running = true;
    MediaSource(*scene, graph.Get());
    scene->PausePlayback();
    EXPECT_TRUE(graph->calls.empty());
    EXPECT_TRUE(graph->running);

    CompleteItemPlayback(scene, scene->items.front().Get());
    EXPECT_EQ(graph->calls, std::vector<std::u16string>{u"complete 1000"});
}

}  // namespace
