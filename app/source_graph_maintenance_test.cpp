// Keeping the preloaded sources map in step with the items: entries built, retried, rebuilt and
// dropped, the camera records, and the retry flag the timers follow.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "common/globals/global_objects.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "items/video_item.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_test_objects.h"
#include "platform/com/com_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "records/object_id.h"
#include "scenes/video_thread.h"
#include "sources/video_source.h"

namespace {

using media_graph_testing::MediaGraphHooks;

// A dialog whose entry builds answer what the test scripts, by sharing id (S_OK once the script
// is used up), and count.
class PerDeviceScriptedBuildDialog : public CHaldorDlg {
public:
    HRESULT BuildPreloadedEntry(const CString& sharingId, const CVideoSourcePlace&,
                                PreloadedSourceEntry&) override {
        ++builds[sharingId];
        // Building a device notes in its camera record what it found, as a real build may.
        if (const auto record = presentation.global.cameras.find(sharingId);
            record != presentation.global.cameras.end()) {
            record->second.aux1 = builds[sharingId];
        }
        std::deque<HRESULT>& script = results[sharingId];
        if (script.empty()) {
            return S_OK;
        }
        const HRESULT result = script.front();
        if (script.size() > 1) {
            script.pop_front();  // the last answer repeats
        }
        return result;
    }

    std::map<CString, std::deque<HRESULT>> results;
    std::map<CString, int> builds;
};

class SourceGraphMaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        dialog.presentation.owner = &dialog;
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        dialog.presentation.placements.push_back(scene);
    }
    void TearDown() override {
        {
            // Out of the presentation before they go, as the dialog's teardown does.
            const auto listed = std::move(dialog.presentation.placements);
            const auto internal = std::move(dialog.presentation.internalScenes);
            const auto nested = std::move(dialog.presentation.nestedScenes);
        }
        scene.Reset();
        dialog.m_preloadedSources.clear();
        media_graph_testing::ResetMediaGraphHooks();
        com_testing::ResetComClassTable();
    }

    CVideoItem* AddItem(const WCHAR* text, SourceKind kind = SOURCE_KIND_CAPTURE_DEVICE) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene->items.push_back(item);
        item->SetSceneConfig(scene.Get());
        item->source->SetSourceText(text, kind);
        return item.Get();
    }
    void RemoveItem(CVideoItem* item) {
        std::erase_if(scene->items, [item](const auto& held) { return held.Get() == item; });
    }
    PreloadedSourceEntry* Entry(const WCHAR* id) {
        const auto found = dialog.m_preloadedSources.find(CString(id));
        return found == dialog.m_preloadedSources.end() ? nullptr : &found->second;
    }
    std::vector<CString> EntryIds() const {
        std::vector<CString> ids;
        for (const auto& [id, entry] : dialog.m_preloadedSources) {
            ids.push_back(id);
        }
        return ids;
    }
    std::vector<CString> CameraIds() const {
        std::vector<CString> ids;
        for (const auto& [id, record] : dialog.presentation.global.cameras) {
            ids.push_back(id);
        }
        return ids;
    }

    // A device's graph configuration looks its class up in the known filters.
    GlobalObjectsScope globals;
    PerDeviceScriptedBuildDialog dialog;
    ComPtr<CVideoPlaceConfig> scene;
};

// Shared sources get one entry per sharing id, however many items show them; others get none.
// A device no item shows any more loses its entry (its encoder let go first); its camera record
// goes with it unless "remembercams" keeps it.
TEST_F(SourceGraphMaintenanceTest, EntriesFollowTheItemsAndCameraRecordsFollowRememberCams) {
    for (const DWORD rememberCameras : {0u, 1u}) {
        SCOPED_TRACE(rememberCameras);
        dialog.m_settings.m_rememberCameras = rememberCameras;
        scene->items.clear();
        dialog.presentation.global.cameras.clear();
        AddItem(u"cam1");
        AddItem(u"cam1");
        CVideoItem* second = AddItem(u"cam2");
        AddItem(u"feed.ZHS", SOURCE_KIND_MEDIA_FILE);
        AddItem(u"clip.mp4", SOURCE_KIND_MEDIA_FILE);
        dialog.m_preloadedSources.clear();
        dialog.builds.clear();

        EXPECT_EQ(dialog.UpdateSourceGraphs(0), 0);
        EXPECT_EQ(EntryIds(), (std::vector<CString>{u"obj-extsrc-feed.zhs", u"obj-moniker-cam1",
                                                    u"obj-moniker-cam2"}));
        EXPECT_EQ(dialog.builds[u"obj-moniker-cam1"], 1);
        EXPECT_EQ(CameraIds(), (std::vector<CString>{u"obj-moniker-cam1", u"obj-moniker-cam2"}));
        EXPECT_EQ(dialog.presentation.global.cameras[u"obj-moniker-cam2"].frametime, -1);
        EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);

        ComPtr<CKsEventRegistrationRef> encoderEvents(new CKsEventRegistrationRef);
        Entry(u"obj-moniker-cam2")->hwEncoderEvents = encoderEvents;
        dialog.presentation.global.cameras[u"obj-moniker-cam2"].width = 640;
        RemoveItem(second);
        dialog.UpdateSourceGraphs(0);

        EXPECT_EQ(Entry(u"obj-moniker-cam2"), nullptr);
        EXPECT_EQ(RefCount(encoderEvents.Get()), 1u);
        EXPECT_EQ(dialog.builds[u"obj-moniker-cam1"], 1);  // ready: not built again
        if (rememberCameras != 0) {
            EXPECT_EQ(CameraIds(),
                      (std::vector<CString>{u"obj-moniker-cam1", u"obj-moniker-cam2"}));
            EXPECT_EQ(dialog.presentation.global.cameras[u"obj-moniker-cam2"].width, 640);
        } else {
            EXPECT_EQ(CameraIds(), std::vector<CString>{u"obj-moniker-cam1"});
        }
    }
}

// An entry that is not ready is built again on every run until it is; the dirty flag tells the
// retry timer whether another run is needed.
TEST_F(SourceGraphMaintenanceTest, EntriesNotReadyAreRetriedOnEveryRun) {
    struct Case {
        const char* name;
        HRESULT answer;
        BYTE readyState;
        INT dirty;
    };
    const Case cases[] = {
        {"partly built", kPartialGraphBuild, 2, 1},
        {"failed", E_FAIL, 0, 1},
        {"skipped", kPreloadBuildSkipped, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->items.clear();
        dialog.m_preloadedSources.clear();
        dialog.builds.clear();
        AddItem(u"cam");
        dialog.results[u"obj-moniker-cam"] = {c.answer};

        for (int run = 1; run <= 3; ++run) {
            dialog.UpdateSourceGraphs(0);
            ASSERT_NE(Entry(u"obj-moniker-cam"), nullptr);
            EXPECT_EQ(Entry(u"obj-moniker-cam")->readyState, c.readyState);
            EXPECT_EQ(dialog.m_sourceGraphsDirty, c.dirty);
            EXPECT_EQ(dialog.builds[u"obj-moniker-cam"], run);
        }
        dialog.results[u"obj-moniker-cam"] = {S_OK};
        dialog.UpdateSourceGraphs(0);
        EXPECT_EQ(Entry(u"obj-moniker-cam")->readyState, 1);
        EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
        dialog.UpdateSourceGraphs(0);
        EXPECT_EQ(dialog.builds[u"obj-moniker-cam"], 4);  // ready now: left alone
    }
}

// What a build writes into the device's camera record stays, on the first build and on a retry,
// also when the records of devices no item shows are dropped.
TEST_F(SourceGraphMaintenanceTest, ABuildsChangesToTheCameraRecordAreKept) {
    for (const DWORD rememberCameras : {0u, 1u}) {
        SCOPED_TRACE(rememberCameras);
        dialog.m_settings.m_rememberCameras = rememberCameras;
        scene->items.clear();
        dialog.presentation.global.cameras.clear();
        dialog.m_preloadedSources.clear();
        dialog.builds.clear();
        AddItem(u"cam");
        dialog.results[u"obj-moniker-cam"] = {E_FAIL, S_OK};
        dialog.UpdateSourceGraphs(0);
        ASSERT_EQ(dialog.presentation.global.cameras.count(u"obj-moniker-cam"), 1u);
        EXPECT_EQ(dialog.presentation.global.cameras.at(u"obj-moniker-cam").aux1, 1);
        dialog.UpdateSourceGraphs(0);  // the retry
        ASSERT_EQ(dialog.builds[u"obj-moniker-cam"], 2);
        EXPECT_EQ(dialog.presentation.global.cameras.at(u"obj-moniker-cam").aux1, 2);
    }
}

// While a page works with an item that shows a failed device, the device is not built again,
// and the dirty flag stays so that the retry comes once the page lets go.
TEST_F(SourceGraphMaintenanceTest, AnAttachedPageHoldsOffTheRetry) {
    AddItem(u"cam");
    CVideoItem* attached = AddItem(u"cam");
    dialog.results[u"obj-moniker-cam"] = {E_FAIL, S_OK};
    dialog.UpdateSourceGraphs(0);
    ASSERT_EQ(dialog.builds[u"obj-moniker-cam"], 1);

    attached->attachCount = 1;
    dialog.UpdateSourceGraphs(0);
    dialog.UpdateSourceGraphs(0);
    EXPECT_EQ(dialog.builds[u"obj-moniker-cam"], 1);
    EXPECT_EQ(Entry(u"obj-moniker-cam")->readyState, 0);
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 1);

    attached->attachCount = 0;
    dialog.UpdateSourceGraphs(0);
    EXPECT_EQ(dialog.builds[u"obj-moniker-cam"], 2);
    EXPECT_EQ(Entry(u"obj-moniker-cam")->readyState, 1);
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
}

// Many failed devices, each shown by an item: one run stays linear in the items (it would take
// minutes if each entry walked every item again).
TEST_F(SourceGraphMaintenanceTest, ManyFailedDevicesAreRetriedInOneRun) {
    constexpr int kDevices = 10000;
    for (int i = 0; i < kDevices; ++i) {
        CString text;
        text.Format(u"cam%d", i);
        AddItem(text);
        dialog.results[u"obj-moniker-" + text] = {E_FAIL};
    }
    dialog.UpdateSourceGraphs(0);
    dialog.UpdateSourceGraphs(0);
    EXPECT_EQ(dialog.m_preloadedSources.size(), std::size_t{kDevices});
    EXPECT_EQ(dialog.builds[u"obj-moniker-cam9999"], 2);
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 1);
}

class DeviceGraphRebuildTest : public SourceGraphMaintenanceTest {
protected:
    void SetUp() override {
        SourceGraphMaintenanceTest::SetUp();
        haldor::devices::testing::CatalogueBuilder()
            .Camera(u"cam", u"Webcam")
            .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 400000)
            .Install();
        // What the frame-splitting channel of a split device carries.
        media_graph_testing::SetNetworkMedia(
            u"jxffio:split-7",
            R"({ "streams": [ { "video": { "subtype": "ARGB32", "width": 640, "height": 480,
                "frameTime": 400000 } } ], "duration": 0 })");
    }
    void TearDown() override {
        SourceGraphMaintenanceTest::TearDown();
        haldor::devices::testing::ResetDeviceCatalogue();
    }

    // A ready device entry with its graph built and running, and a split reader when asked.
    void AddReadyDevice(bool split) {
        AddItem(u"cam");
        PreloadedSourceEntry entry;
        entry.sharingKind = u"moniker";
        entry.readyState = 1;
        entry.graph = RunningGraph(
            u"<configure><source type=\"live\" videodev=\"cam\" />"
            u"</configure>",
            "main");
        if (split) {
            entry.splitReader = RunningGraph(
                u"<configure><source type=\"file\" "
                u"videofile=\"jxffio:split-7*0\" /></configure>",
                "reader");
            entry.splitChannelName = u"split-7";
        }
        dialog.m_preloadedSources.emplace(CString(u"obj-moniker-cam"), std::move(entry));
    }
    ComPtr<IJXMediaGraph> RunningGraph(const WCHAR* configuration, std::string name) {
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        // Where the render engine would take the frames.
        ComPtr<ICounter> allocator(new CounterObject);
        EXPECT_EQ(graph->AttachObject(u"Render:VMR9Allocator", 0, allocator.Get()), S_OK);
        EXPECT_EQ(graph->Build(configuration), S_OK);
        EXPECT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
        MediaGraphHooks::Of(graph.Get())->MirrorJournal(journal, std::move(name));
        return graph;
    }
    // The state changes, loads and clock attachments of both graphs, in order.
    std::vector<std::string> Steps() const {
        std::vector<std::string> steps;
        for (const JournalEntry& entry : journal->Entries()) {
            if (entry.operation == "SetText" && entry.arguments.starts_with("state\\state=")) {
                steps.push_back(entry.object + " " + entry.arguments.substr(12));
            } else if (entry.operation == "ReloadConfiguration" ||
                       entry.operation == "AttachObject") {
                steps.push_back(entry.object + " " + entry.operation);
            }
        }
        return steps;
    }

    std::shared_ptr<CallJournal> journal = std::make_shared<CallJournal>();
};

// The reader is cycled while the main graph is stopped, takes the channel's configuration, and
// runs again only after the main graph does.
TEST_F(DeviceGraphRebuildTest, ModeOneRestartsASplitDeviceInOrder) {
    AddReadyDevice(true);
    dialog.UpdateSourceGraphs(0);
    EXPECT_TRUE(Steps().empty());

    dialog.UpdateSourceGraphs(1);
    // The reader's sound goes to the dialog's render device before it reloads.
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"main stopped", "reader stopped", "reader running",
                                        "reader AttachObject", "reader ReloadConfiguration",
                                        "reader stopped", "main running", "reader running"}));
    const std::vector<JournalEntry> loads = journal->EntriesOf("ReloadConfiguration");
    ASSERT_EQ(loads.size(), 1u);
    for (const char* expected :
         {"type=\"file\"", "videofile=\"jxffio:split-7*0\"", "audiofile=\"jxffio:split-7*0\"",
          "extreader=\"1\"", "videodev=\"cam\""}) {
        EXPECT_NE(loads[0].arguments.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(dialog.builds[u"obj-moniker-cam"], 0);
    EXPECT_EQ(Entry(u"obj-moniker-cam")->readyState, 1);
}

TEST_F(DeviceGraphRebuildTest, ModeOneRestartsADeviceWithoutReaderOnItsOwnClock) {
    AddReadyDevice(false);
    dialog.UpdateSourceGraphs(1);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"main stopped", "main AttachObject",
                                                 "main ReloadConfiguration", "main AttachObject",
                                                 "main running"}));
    const std::vector<JournalEntry> attached = journal->EntriesOf("AttachObject");
    ASSERT_EQ(attached.size(), 2u);
    // Without an audio proxy the sound goes nowhere; without a preview clock the graph keeps
    // its own.
    EXPECT_EQ(attached[0].arguments, "Render:WASAPIDev (detached)");
    EXPECT_EQ(attached[1].arguments, "Graph:Clock (detached)");
}

// A device that keeps time by the render thread gets the render thread's clock again when its
// graph restarts.
TEST_F(DeviceGraphRebuildTest, ModeOneGivesADeviceItsChosenClock) {
    // A video input filter whose known-filter entry asks for the render thread's clock.
    const CString device(
        u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\"
        u"{44A8B5C7-13B6-4211-BD40-35B629D9E6DF}");
    haldor::devices::testing::CatalogueBuilder()
        .Camera(device.GetString(), u"Capture card")
        .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 400000)
        .Install();
    class RenderThreadClock final : public ComObject<IReferenceClock> {
    public:
        HRESULT GetTime(REFERENCE_TIME* time) override {
            *time = 0;
            return S_OK;
        }
    };
    dialog.m_videoThread->m_clock = new RenderThreadClock;
    // The card's own audio capture filter, which its graph opens by class.
    CLSID audioClass = GUID_NULL;
    ASSERT_EQ(CLSIDFromString(u"{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}", &audioClass), S_OK);
    ASSERT_EQ(RegisterComClass(audioClass, CreateInstanceOf<ComObject<IUnknown>>), S_OK);
    AddItem(device.GetString());
    PreloadedSourceEntry entry;
    entry.sharingKind = u"moniker";
    entry.readyState = 1;
    entry.graph = RunningGraph(
        (u"<configure><source type=\"live\" videodev=\"" + device + u"\" /></configure>")
            .GetString(),
        "main");
    dialog.m_preloadedSources.emplace(MakeObjectId(kCaptureDeviceSharingKind, device),
                                      std::move(entry));

    dialog.UpdateSourceGraphs(1);
    const std::vector<JournalEntry> attached = journal->EntriesOf("AttachObject");
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[1].arguments.rfind("Graph:Clock", 0), 0u);
    EXPECT_EQ(attached[1].arguments.find("detached"), std::string::npos) << attached[1].arguments;
    dialog.m_videoThread->m_clock.Reset();
}

// A device that cannot restart is built afresh in the same run.
TEST_F(DeviceGraphRebuildTest, AFailedRestartBuildsTheEntryAfresh) {
    AddReadyDevice(true);
    const ComPtr<IJXMediaGraph> oldReader = Entry(u"obj-moniker-cam")->splitReader;
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_FAIL);
    dialog.results[u"obj-moniker-cam"] = {kPartialGraphBuild};

    dialog.UpdateSourceGraphs(1);
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"main stopped", "reader stopped", "reader running",
                                        "reader AttachObject", "reader ReloadConfiguration"}));
    EXPECT_EQ(dialog.builds[u"obj-moniker-cam"], 1);
    ASSERT_NE(Entry(u"obj-moniker-cam"), nullptr);
    EXPECT_FALSE(Entry(u"obj-moniker-cam")->splitReader);
    EXPECT_EQ(Entry(u"obj-moniker-cam")->readyState, 2);
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 1);
    EXPECT_EQ(RefCount(oldReader.Get()), 1u);
}

}  // namespace
