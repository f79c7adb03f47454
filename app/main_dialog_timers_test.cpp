// The main dialog's timers under the manual clock: cue points and finish actions of media files,
// the screen source watchdog, the delayed start of replay outputs, the capture device health
// check and the raw-input clean-up, each driven through the timer handler.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/media_time_test_support.h"
#include "common/xml/xml_parser2.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/com_object.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"
#include "platform/ui/raw_input.h"
#include "scenes/scene_test_support.h"
#include "sources/video_source.h"

namespace {

constexpr char16_t kClipAddress[] = u"rtsp://timers/clip";
constexpr char kClip[] = R"({ "streams": [ { "video": { "frameTime": 400000 } } ],
    "duration": 600000000 })";

// Where a graph that needs none takes its pictures.
class Allocator final : public ComObject<IUnknown> {};

std::string StateOf(IJXMediaGraph* graph) {
    BSTR text = nullptr;
    graph->GetText(u"state\\state", &text);
    std::string state = text != nullptr ? Utf16ToUtf8(text) : std::string();
    SysFreeString(text);
    return state;
}

std::vector<std::string> Calls(IJXMediaGraph* graph, const char* operation) {
    std::vector<std::string> calls;
    for (const auto& entry :
         media_graph_testing::MediaGraphHooks::Of(graph)->Journal().EntriesOf(operation)) {
        calls.push_back(entry.arguments);
    }
    return calls;
}

class TimerTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        media_graph_testing::SetNetworkMedia(kClipAddress, kClip);
        auto view = std::make_unique<CHaldorView>();
        view->m_owner = &dialog;
        view->m_active = 1;
        view->m_currentSceneRef.number = 0;
        dialog.m_views.push_back(std::move(view));
        shown = NewScene(true);
    }
    void TearDown() override {
        for (const ComPtr<CVideoSource>& source : played) {
            source->graphObject.Reset();
        }
        played.clear();
        dialog.m_preloadedSources.clear();
        dialog.m_views.clear();
        shown.Reset();
        SceneUsersTest::TearDown();
        media_graph_testing::ResetMediaGraphHooks();
    }

    // A running graph of the clip, positioned at `time`.
    static ComPtr<IJXMediaGraph> RunningGraph(INT64 time) {
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        ComPtr<IUnknown> allocator(new Allocator());
        graph->AttachObject(u"Render:VMR9Allocator", 0, allocator.Get());
        const std::u16string configuration =
            std::u16string(u"<configure><source type=\"file\" videofile=\"") + kClipAddress +
            u"*0\" audiofile=\"" + kClipAddress + u"*0\" /></configure>";
        EXPECT_EQ(graph->Build(configuration.c_str()), S_OK);
        EXPECT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
        auto hooks = media_graph_testing::MediaGraphHooks::Of(graph.Get());
        hooks->SetGraphTime(time);
        hooks->Journal().Clear();  // the set-up is not what the timer did
        return graph;
    }

    // A local media file in the shown scene, playing its own graph.
    CVideoSource* PlayingFile(INT64 lastSeen, INT64 now, const WCHAR* cues = u"") {
        CVideoItem* item = AddItem(*shown, u"clip.mp4");
        CVideoSource* source = item->source.Get();
        source->playable = 1;
        source->graphObject = RunningGraph(now);
        // A built file graph joins the source's sync group, which the timer plays through.
        source->syncGroup->Add(source);
        media_graph_testing::MediaGraphHooks::Of(source->graphObject.Get())->Journal().Clear();
        source->lastGroupTime = lastSeen;
        source->CuePoints = cues;
        source->ParseCuePoints();
        played.emplace_back(source);
        return source;
    }

    // Near the 32-bit wrap, so that the screen checks count ticks across it.
    haldor::ManualClock clock{0xFFFFF000ull};
    ComPtr<CVideoPlaceConfig> shown;
    std::vector<ComPtr<CVideoSource>> played;
};

// ---- Timer 101: cue points ----

TEST_F(TimerTest, APauseCueCrossedPausesAndSetsTheFileBackOnIt) {
    CVideoSource* source = PlayingFile(9 * kSecond, 10 * kSecond + 700000, u"100000000p");
    IJXMediaGraph* graph = source->graphObject.Get();

    dialog.OnTimer(kMediaTimer);
    EXPECT_EQ(StateOf(graph), "paused");
    const std::vector<std::string> seeks = Calls(graph, "SetInt64");
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0], "stats\\graphtime=100000000");
    EXPECT_EQ(source->lastGroupTime, 10 * kSecond);

    // Paused, the file is left alone on the next tick.
    dialog.OnTimer(kMediaTimer);
    EXPECT_EQ(Calls(graph, "SetInt64").size(), 1u);
}

TEST_F(TimerTest, ASkipCueJumpsToTheResumeCueAndPlaysOn) {
    CVideoSource* source = PlayingFile(4 * kSecond, 5 * kSecond + 100, u"50000000s,80000000r");
    IJXMediaGraph* graph = source->graphObject.Get();

    dialog.OnTimer(kMediaTimer);
    EXPECT_EQ(Calls(graph, "SetInt64"), std::vector<std::string>{"stats\\graphtime=80000000"});
    EXPECT_EQ(StateOf(graph), "running");
    EXPECT_EQ(source->lastGroupTime, 8 * kSecond);
}

TEST_F(TimerTest, OnlyRunningLocalMediaShownInAViewIsFollowed) {
    CVideoSource* stopped = PlayingFile(9 * kSecond, 11 * kSecond, u"100000000p");
    stopped->graphObject->SetText(u"state\\state", u"paused");
    CVideoSource* remote = PlayingFile(9 * kSecond, 11 * kSecond, u"100000000p");
    remote->playable = 0;
    ComPtr<CVideoPlaceConfig> hidden = NewScene(true);  // listed, but no view shows it
    CVideoItem* elsewhere = AddItem(*hidden);
    elsewhere->source->playable = 1;
    elsewhere->source->lastGroupTime = 9 * kSecond;
    elsewhere->source->graphObject = RunningGraph(11 * kSecond);
    elsewhere->source->CuePoints = u"100000000p";
    elsewhere->source->ParseCuePoints();
    played.emplace_back(elsewhere->source.Get());

    dialog.OnTimer(kMediaTimer);
    for (CVideoSource* source : {stopped, remote, elsewhere->source.Get()}) {
        EXPECT_TRUE(Calls(source->graphObject.Get(), "SetInt64").empty());
        EXPECT_EQ(source->lastGroupTime, 9 * kSecond);
    }
}

TEST_F(TimerTest, ASourceShownTwiceIsFollowedOncePerTick) {
    CVideoSource* source = PlayingFile(9 * kSecond, 11 * kSecond, u"100000000p");
    ComPtr<CVideoItem> second;
    ASSERT_EQ(CreateVideoItem(second), S_OK);
    shown->items.push_back(second);
    second->SetSceneConfig(shown.Get());
    second->SetSource(source);

    dialog.OnTimer(kMediaTimer);
    EXPECT_EQ(Calls(source->graphObject.Get(), "SetInt64").size(), 1u);
    shown->items.pop_back();
    second->SetSource(nullptr);
}

TEST_F(TimerTest, ReachingTheOutPointEndsTheFile) {
    CVideoSource* source = PlayingFile(19 * kSecond, 20 * kSecond + 5);
    source->InPoint = 2 * kSecond;
    source->OutPoint = 20 * kSecond;
    source->OpWhenFinished = 2;  // loop

    dialog.OnTimer(kMediaTimer);
    const std::vector<std::string> seeks = Calls(source->graphObject.Get(), "SetInt64");
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0], "stats\\graphtime=20000000");
    EXPECT_EQ(StateOf(source->graphObject.Get()), "running");
    EXPECT_EQ(source->lastGroupTime, 2 * kSecond);
}

// ---- Finish actions ----

TEST_F(TimerTest, TheFinishActionDecidesWhatAFileWithoutNextEntryDoes) {
    struct FinishCase {
        std::string name;
        INT action;
        INT animated;
        INT playlistEntries;
        std::string state;  // of the graph afterwards
        bool rewound;
        INT visible;
        INT redrawRequested;
    };
    const std::vector<FinishCase> cases = {
        {"0 stays stopped at its end", 0, 0, 0, "paused", false, 1, 1},
        {"1 rewinds and stays", 1, 0, 0, "paused", true, 1, 1},
        {"2 loops", 2, 0, 0, "running", true, 1, 1},
        {"3 rewinds and hides the items", 3, 0, 0, "paused", true, 0, 1},
        {"4 rewinds and redraws", 4, 0, 0, "paused", true, 1, 0},
        {"an unknown action stays", 9, 0, 0, "paused", false, 1, 1},
        {"an animated picture loops whatever its action", 0, 1, 0, "running", true, 1, 1},
        {"an animated picture in a playlist of one loops", 3, 1, 1, "running", true, 1, 1},
        {"an animated picture among several files keeps its action", 0, 1, 2, "paused", false, 1,
         1},
    };
    for (const FinishCase& c : cases) {
        CVideoSource* source = PlayingFile(0, 30 * kSecond);
        CVideoItem* item = source->items.front();
        source->InPoint = 2 * kSecond;
        source->OutPoint = 30 * kSecond;
        source->OpWhenFinished = c.action;
        source->animatedPicture = c.animated;
        // Entries that are switched off, so the playlist never moves on.
        const WCHAR* playlists[] = {u"", u"a.gif*0*0*0*100*0*0*0**",
                                    u"a.gif*0*0*0*100*0*0*0**|b.gif*0*0*0*100*0*0*0**"};
        source->FilePlaylist = playlists[c.playlistEntries];
        source->RebuildPlaylist();
        ASSERT_EQ(source->playlist.size(), static_cast<size_t>(c.playlistEntries)) << c.name;

        INT64 time = 30 * kSecond;
        dialog.OnMediaFinished(source, time);
        EXPECT_EQ(StateOf(source->graphObject.Get()), c.state) << c.name;
        EXPECT_EQ(time, c.rewound ? 2 * kSecond : 30 * kSecond) << c.name;
        const std::vector<std::string> seeks = Calls(source->graphObject.Get(), "SetInt64");
        EXPECT_EQ(seeks.size(), c.rewound ? 1u : 0u) << c.name;
        EXPECT_EQ(item->GetVisible(), c.visible) << c.name;
        EXPECT_EQ(source->redrawRequested, c.redrawRequested) << c.name;
    }
}

TEST_F(TimerTest, APlaylistEntryThatRepeatsPlaysAgainFromItsInPoint) {
    CVideoSource* source = PlayingFile(0, 30 * kSecond);
    source->FilePlaylist = u"clip.mp4*0*1*0,2*100*0*20000000*300000000**";
    source->RebuildPlaylist();
    source->item = u"clip.mp4*0";
    source->InPoint = 2 * kSecond;

    INT64 time = 30 * kSecond;
    dialog.OnMediaFinished(source, time);
    EXPECT_EQ(time, 2 * kSecond);
    EXPECT_EQ(Calls(source->graphObject.Get(), "SetInt64"),
              std::vector<std::string>{"stats\\graphtime=20000000"});
    EXPECT_EQ(StateOf(source->graphObject.Get()), "running");
    EXPECT_EQ(source->item, u"clip.mp4*0*1");  // the second play of the entry
}

TEST_F(TimerTest, APlaylistMovesOnToTheNextFileFromItsStart) {
    CVideoSource* source = PlayingFile(0, 30 * kSecond);
    source->FilePlaylist =
        u"one.mp4*0*1*0*100*0*0*300000000**|two.mp4*0*1*0*100*0*40000000*300000000**";
    source->RebuildPlaylist();
    source->item = u"one.mp4*0";
    source->LastPosition = 12345;
    ComPtr<IJXMediaGraph> oldGraph = source->graphObject;

    INT64 time = 30 * kSecond;
    dialog.OnMediaFinished(source, time);
    EXPECT_EQ(source->item, u"two.mp4*0");
    EXPECT_EQ(time, 4 * kSecond);  // the new entry's in point
    EXPECT_EQ(source->LastPosition, 0);
    EXPECT_FALSE(source->graphObject);  // the old file's graph went with the unload
    EXPECT_EQ(StateOf(oldGraph.Get()), "paused");
}

TEST_F(TimerTest, AtThePlaylistsEndARewindGoesBackToItsFirstFile) {
    const struct {
        INT action;
        const WCHAR* fileAfter;
        bool reopened;
    } cases[] = {{1, u"one.mp4*0", true}, {4, u"one.mp4*0", true}, {0, u"two.mp4*0", false}};
    for (const auto& c : cases) {
        CVideoSource* source = PlayingFile(0, 30 * kSecond);
        source->FilePlaylist = u"one.mp4*0*1*0*100*0*10000000*0**|two.mp4*0*1*0*100*0*20000000*0**";
        source->RebuildPlaylist();
        source->item = u"two.mp4*0";
        source->InPoint = 2 * kSecond;
        source->OpWhenFinished = c.action;

        INT64 time = 30 * kSecond;
        dialog.OnMediaFinished(source, time);
        EXPECT_EQ(source->item, c.fileAfter) << c.action;
        EXPECT_EQ(!source->graphObject, c.reopened) << c.action;  // the old graph went
        EXPECT_EQ(time, c.reopened ? 1 * kSecond : 30 * kSecond) << c.action;
    }
}

// ---- Timer 106: screen sources ----

TEST_F(TimerTest, AScreenSourceWithoutPicturesIsReloadedOnlyAfterMoreThanTwoSeconds) {
    const struct {
        ULONGLONG sinceChange;
        BYTE state;
        bool reloaded;
    } cases[] = {{2000, 0, false}, {2001, 0, true}, {5000, 1, false}, {5000, 2, false}};
    for (const auto& c : cases) {
        CVideoItem* item = AddItem(*shown, u"desktop", SOURCE_KIND_SCREEN);
        CVideoSource* source = item->source.Get();
        ASSERT_EQ(source->type, SOURCE_KIND_SCREEN);
        source->renderState = c.state;
        source->renderStateTick = GetTickCount();
        // A source with a user starts again when reloaded, and a start unloads first.
        source->heldHiddenUsers = 1;
        source->unloadTime = 1;
        haldor::ManualClock::Advance(c.sinceChange);

        dialog.OnTimer(kScreenTimer);
        EXPECT_EQ(source->unloadTime != 1, c.reloaded) << c.sinceChange << " " << int(c.state);
        source->heldHiddenUsers = 0;
        source->Unload();
        shown->items.clear();
    }
}

// ---- Timer 105: capture device health ----

class AudioRendererStats final : public ComObject<IAMAudioRendererStats> {
public:
    explicit AudioRendererStats(LONG drift) : m_drift(drift) {}
    HRESULT GetStatParam(DWORD param, DWORD* value1, DWORD* value2) override {
        if (param != 3) {
            return E_INVALIDARG;
        }
        *value1 = static_cast<DWORD>(m_drift);
        *value2 = 0;
        return S_OK;
    }

private:
    LONG m_drift;
};

class ConnectionState final : public ComObject<IKsControl> {
public:
    explicit ConnectionState(HRESULT answer) : m_answer(answer) {}
    HRESULT KsProperty(KSPROPERTY* property, ULONG, LPVOID data, ULONG dataLength,
                       ULONG* returned) override {
        asked =
            property->Id == 0 && property->Flags == KSPROPERTY_TYPE_GET && dataLength == 4 &&
            property->Set ==
                GUID{0x1D58C920, 0xAC9B, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
        *static_cast<ULONG*>(data) = 1;
        *returned = 4;
        return m_answer;
    }
    HRESULT KsEvent(KSEVENT*, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }
    bool asked = false;

private:
    HRESULT m_answer;
};

TEST_F(TimerTest, SoundDriftBeyondTwoThousandEitherWayRestartsTheDeviceGraph) {
    const struct {
        LONG drift;
        bool restarted;
    } cases[] = {{-2500, true}, {2500, true}, {2000, false}, {-2000, false}};
    for (const auto& c : cases) {
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        ComPtr<IUnknown> stats(new AudioRendererStats(c.drift));
        graph->AttachObject(u"Render:AudioRenderer", 0, stats.Get());
        PreloadedSourceEntry& entry = dialog.m_preloadedSources[u"obj-moniker-cam"];
        entry = PreloadedSourceEntry();
        entry.sharingKind = u"moniker";
        entry.graph = graph;
        entry.readyState = 1;

        dialog.OnTimer(kDeviceHealthTimer);
        const std::vector<std::string> restart{"state\\state=stopped", "state\\state=running"};
        EXPECT_EQ(Calls(graph.Get(), "SetText") == restart, c.restarted) << c.drift;
        // Drift alone restarts the graph in place; the entry keeps it.
        EXPECT_EQ(entry.graph.Get(), graph.Get()) << c.drift;
        EXPECT_EQ(entry.readyState, 1) << c.drift;
    }
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
}

TEST_F(TimerTest, AnUnpluggedDeviceIsReleasedForTheNextRebuild) {
    const struct {
        const WCHAR* sharingKind;
        HRESULT connection;
        bool released;
    } cases[] = {{u"moniker", static_cast<HRESULT>(0xC00D3E85), true},
                 {u"moniker", S_OK, false},
                 {u"extsrc", static_cast<HRESULT>(0xC00D3E85), false}};
    for (const auto& c : cases) {
        dialog.m_sourceGraphsDirty = 0;
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        ComPtr<ConnectionState> state(new ConnectionState(c.connection));
        graph->AttachObject(u"Live:VideoCapturePin", 0, state.Get());
        PreloadedSourceEntry& entry = dialog.m_preloadedSources[u"obj-device"];
        entry = PreloadedSourceEntry();
        entry.sharingKind = c.sharingKind;
        entry.graph = graph;
        entry.readyState = 1;
        entry.skipBuild = true;

        dialog.OnTimer(kDeviceHealthTimer);
        const auto kept = dialog.m_preloadedSources.find(u"obj-device");
        if (c.released) {
            // Stopped and released; the source graph upkeep that follows drops the entry, as no
            // item shows the device (what the upkeep is handed: DeviceHealthTimerTest).
            EXPECT_TRUE(state->asked);
            EXPECT_EQ(Calls(graph.Get(), "SetText"),
                      std::vector<std::string>{"state\\state=stopped"});
            EXPECT_EQ(kept, dialog.m_preloadedSources.end());
            continue;
        }
        ASSERT_NE(kept, dialog.m_preloadedSources.end()) << Utf16ToUtf8(c.sharingKind);
        EXPECT_EQ(kept->second.graph.Get(), graph.Get()) << Utf16ToUtf8(c.sharingKind);
        EXPECT_EQ(kept->second.readyState, 1) << Utf16ToUtf8(c.sharingKind);
        EXPECT_TRUE(kept->second.skipBuild) << Utf16ToUtf8(c.sharingKind);
        EXPECT_EQ(dialog.m_sourceGraphsDirty, 0) << Utf16ToUtf8(c.sharingKind);
    }
}

TEST_F(TimerTest, AnItemThatKeepsItsSizeByHandOrThatAPageWorksWithHoldsTheInputOfItsDevice) {
    EXPECT_TRUE(dialog.DevicesWithHeldInput().empty());  // no item at all

    // A page attached to the item holds the device while its attachment is active.
    CVideoItem* attached = AddItem(*shown, u"cam3", SOURCE_KIND_CAPTURE_DEVICE);
    ++attached->attachCount;
    EXPECT_EQ(dialog.DevicesWithHeldInput(), std::set<CString>{u"obj-moniker-cam3"});
    --attached->attachCount;
    EXPECT_TRUE(dialog.DevicesWithHeldInput().empty());

    AddItem(*shown, u"cam1", SOURCE_KIND_CAPTURE_DEVICE);
    CVideoItem* otherDevice = AddItem(*shown, u"cam2", SOURCE_KIND_CAPTURE_DEVICE);
    otherDevice->source->autoresdet = 0;
    CVideoItem* file = AddItem(*shown, u"clip.mp4");
    file->source->autoresdet = 0;  // not a shared source: no device to hold
    EXPECT_EQ(dialog.DevicesWithHeldInput(), std::set<CString>{u"obj-moniker-cam2"});

    // Another item of cam1, in another scene, keeps its size by hand: cam1 is held too.
    ComPtr<CVideoPlaceConfig> other = NewScene(true);
    CVideoItem* byHand = AddItem(*other, u"cam1", SOURCE_KIND_CAPTURE_DEVICE);
    byHand->source->autoresdet = 0;
    EXPECT_EQ(dialog.DevicesWithHeldInput(),
              (std::set<CString>{u"obj-moniker-cam1", u"obj-moniker-cam2"}));
}

// A presentation file may name any number of devices; the walk for the input checks is made
// once per tick, not once per device.
TEST_F(TimerTest, TheHealthCheckOfManyDevicesWalksTheItemsOnce) {
    constexpr int kDevices = 3000;
    for (int index = 0; index < kDevices; ++index) {
        CString text;
        text.Format(u"cam%d", index);
        AddItem(*shown, text.GetString(), SOURCE_KIND_CAPTURE_DEVICE)->source->autoresdet = 0;
        PreloadedSourceEntry& entry = dialog.m_preloadedSources[u"obj-moniker-" + text];
        entry.sharingKind = u"moniker";
        entry.graph = NewMediaGraph();
        dialog.presentation.global.cameras[u"obj-moniker-" + text].id = u"obj-moniker-" + text;
    }
    dialog.OnTimer(kDeviceHealthTimer);
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
    EXPECT_EQ(dialog.DevicesWithHeldInput().size(), static_cast<size_t>(kDevices));
    dialog.presentation.global.cameras.clear();
}

// ---- Timer 108 and the dispatch ----

TEST_F(TimerTest, TheRawInputTimerDropsKeyboardRegistrationsAndUnknownIdsDoNothing) {
    const RAWINPUTDEVICE keyboard{1, 6, 0, nullptr};
    ASSERT_TRUE(RegisterRawInputDevices(&keyboard, 1, sizeof(RAWINPUTDEVICE)));
    const auto registrations = [] {
        UINT count = 0;
        GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE));
        return count;
    };
    dialog.AddKeyboardRawInputRequest();

    dialog.OnTimer(999);
    EXPECT_EQ(registrations(), 1u);
    dialog.OnTimer(kRawInputTimer);
    EXPECT_EQ(registrations(), 0u);
}

}  // namespace

// ---- Timer 107: replay outputs (a dialog that watches the start commands) ----

namespace {

class ReplayWatchingDialog : public CHaldorDlg {
public:
    HRESULT ChangeStream(const CString& document, INT flags) override {
        commands.push_back({GetTickCount64(), document, flags});
        // The third command takes: the output marks itself started.
        if (commands.size() == 3) {
            m_outputs[u"replay1"].writer.scheduleEnabled = 1;
        }
        return S_OK;
    }
    struct Command {
        ULONGLONG tick;
        CString document;
        INT flags;
    };
    std::vector<Command> commands;
};

TEST(ReplayTimerTest, AReplayOutputGetsItsStartCommandFromTheFirstTickAfterItsDelayUntilStarted) {
    haldor::ManualClock clock{50000};
    ReplayWatchingDialog dialog;
    const ULONGLONG scheduled = GetTickCount64();
    const auto addOutput = [&](const WCHAR* channel, const WCHAR* kind, INT started) {
        OutputEntry& output = dialog.m_outputs[channel];
        output.channelName = channel;
        output.writer.targetType = kind;
        output.writer.scheduleEnabled = started;
        output.writer.delay = 3 * kSecond;
        output.writer.startTime = scheduled;
    };
    addOutput(u"replay1", u"replay", 0);
    addOutput(u"stream", u"stream", 0);   // not a replay output
    addOutput(u"replay2", u"replay", 1);  // started already

    haldor::ManualClock::Advance(100);  // ticks of 200 ms that do not meet the 3 s
    for (int tick = 0; tick < 20; ++tick) {
        dialog.OnTimer(kReplayTimer);
        haldor::ManualClock::Advance(200);
    }
    ASSERT_EQ(dialog.commands.size(), 3u);
    // 3000 ms is met at 3100 ms, the first tick at or after it; then every tick until started.
    EXPECT_EQ(dialog.commands[0].tick - scheduled, 3100u);
    EXPECT_EQ(dialog.commands[1].tick - scheduled, 3300u);
    EXPECT_EQ(dialog.commands[2].tick - scheduled, 3500u);
    CJXXMLParser2 document;
    ASSERT_EQ(document.LoadXml(dialog.commands[0].document.GetString()), S_OK);
    EXPECT_EQ(document.GetValueString(u"name", u""), u"replay1");
    EXPECT_EQ(document.GetValueString(u"cmd\\name", u""), u"StreamSchedule");
    EXPECT_EQ(dialog.commands[0].flags, 0);
}

}  // namespace
