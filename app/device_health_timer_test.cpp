// The capture device health timer over a live device graph of the media-graph engine: the input
// size the device delivers reaches the device check, a failed check releases the device for a
// rebuild, and the camera's roll is read only when the device signals a change.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "items/video_item.h"
#include "platform/com/com_testing.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "sources/video_source.h"

namespace {

constexpr char16_t kHealthCheckedCamera[] =
    u"@device:pnp:\\\\?\\usb#vid_1234&pid_0001#health\\global";

// Answers the device checks as the test says and keeps what they were asked.
class DeviceWatchingDialog : public CHaldorDlg {
public:
    INT CheckCaptureInputSize(CVideoPlaceGlobalCam& camera, IKsPropertySet* properties, LONG width,
                              LONG height) override {
        sizes.emplace_back(width, height);
        checkedCameras.push_back(camera.id);
        EXPECT_NE(properties, nullptr);
        return sizeAnswer;
    }
    INT PollCaptureSignalProperty(CVideoPlaceGlobalCam&, IAMCrossbar*, IKsPropertySet*) override {
        ++signalPolls;
        return 1;
    }
    // The source graph upkeep that follows a release rebuilds the entry: what it found.
    HRESULT BuildPreloadedEntry(const CString&, const CVideoSourcePlace&,
                                PreloadedSourceEntry& entry) override {
        rebuilds.push_back(
            {entry.readyState, entry.skipBuild, entry.graph != nullptr, m_sourceGraphsDirty});
        return kPreloadBuildSkipped;
    }
    struct Rebuild {
        BYTE readyState;
        bool skipBuild;
        bool hadGraph;
        INT dirty;
    };
    std::vector<Rebuild> rebuilds;

    INT sizeAnswer = 1;
    std::vector<std::pair<LONG, LONG>> sizes;
    std::vector<CString> checkedCameras;
    int signalPolls = 0;
};

class DeviceHealthTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        haldor::devices::DeviceCatalogue catalogue =
            haldor::devices::testing::CatalogueBuilder()
                .Camera(kHealthCheckedCamera, u"Webcam")
                .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 400000)
                .CameraControl({CameraControl_Roll, -180, 180, 1, 0, 3, 0, 2})
                // A device property: the device then answers property requests at all.
                .KsValue({GUID{0x1, 0, 0, {}}, 0, std::nullopt, {}, {0, 0, 0, 0}, true})
                .Build();
        catalogue.devices[0].pins[0].connected = true;  // a capturing pin delivers its format
        haldor::devices::SetCatalogue(std::move(catalogue));
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        const std::u16string configuration =
            std::u16string(u"<configure><source type=\"live\" videodev=\"") + kHealthCheckedCamera +
            u"\" /><target type=\"graphsplitter\" /></configure>";
        ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);
        PreloadedSourceEntry& entry = Entry();
        entry.sharingKind = u"moniker";
        entry.graph = graph;
        entry.readyState = 1;
    }
    void TearDown() override {
        if (Entry().deviceEvent != nullptr) {
            CloseHandle(Entry().deviceEvent);
        }
        {
            // Out of the presentation before they go, as the dialog's teardown does.
            const auto listed = std::move(dialog.presentation.placements);
        }
        dialog.m_preloadedSources.clear();
        media_graph_testing::ResetMediaGraphHooks();
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
    }

    static CString SharingId() { return CString(u"obj-moniker-") + kHealthCheckedCamera; }
    PreloadedSourceEntry& Entry() { return dialog.m_preloadedSources[SharingId()]; }
    // The presentation keeps a device's camera settings under its sharing id.
    void KeepCameraSettings() {
        CVideoPlaceGlobalCam& camera = dialog.presentation.global.cameras[SharingId()];
        camera.id = SharingId();
    }

    DeviceWatchingDialog dialog;
};

TEST_F(DeviceHealthTimerTest, TheDeliveredSizeReachesTheDeviceCheckOfAKnownCamera) {
    dialog.OnTimer(kDeviceHealthTimer);
    EXPECT_TRUE(dialog.sizes.empty());  // no camera settings kept for it: nothing to check

    KeepCameraSettings();
    dialog.OnTimer(kDeviceHealthTimer);
    ASSERT_EQ(dialog.sizes.size(), 1u);
    EXPECT_EQ(dialog.sizes[0], std::make_pair(LONG{640}, LONG{480}));
    EXPECT_EQ(dialog.checkedCameras[0], SharingId());
    EXPECT_EQ(dialog.signalPolls, 0);  // a camera without crossbar has no signal to poll
    EXPECT_TRUE(Entry().graph);
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
}

TEST_F(DeviceHealthTimerTest, AFailedInputCheckReleasesTheDeviceForTheUpkeepToRebuild) {
    KeepCameraSettings();
    // An item shows the camera, so the source graph upkeep that follows the release keeps the
    // entry and builds it again.
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    scene->SetOwnerDialog(&dialog);
    dialog.presentation.owner = &dialog;
    dialog.presentation.placements.push_back(scene);
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    scene->items.push_back(item);
    item->SetSceneConfig(scene.Get());
    item->source->SetSourceText(kHealthCheckedCamera, SOURCE_KIND_CAPTURE_DEVICE);
    ASSERT_EQ(item->source->BuildObjectId(), SharingId());
    dialog.sizeAnswer = 0;
    ComPtr<IJXMediaGraph> graph = Entry().graph;
    Entry().skipBuild = true;

    dialog.OnTimer(kDeviceHealthTimer);
    // Released: not ready, no graph, allowed to build again, and the upkeep told so.
    ASSERT_EQ(dialog.rebuilds.size(), 1u);
    EXPECT_EQ(dialog.rebuilds[0].readyState, kPreloadRestartPending);
    EXPECT_FALSE(dialog.rebuilds[0].skipBuild);
    EXPECT_FALSE(dialog.rebuilds[0].hadGraph);
    EXPECT_EQ(dialog.rebuilds[0].dirty, 1);
    EXPECT_FALSE(Entry().graph);
    const auto sets =
        media_graph_testing::MediaGraphHooks::Of(graph.Get())->Journal().EntriesOf("SetText");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].arguments, "state\\state=stopped");

    // A released device is not looked at again until it is rebuilt.
    dialog.OnTimer(kDeviceHealthTimer);
    EXPECT_EQ(dialog.sizes.size(), 1u);
}

TEST_F(DeviceHealthTimerTest, TheCameraRollIsReadOnlyWhenTheDeviceSignalsAChange) {
    ComPtr<IUnknown> part;
    ASSERT_EQ(Entry().graph->FindPart(u"Live:VideoSource", 0, part.GetAddressOf()), S_OK);
    ComPtr<IAMCameraControl> control;
    ASSERT_EQ(part->QueryInterface(uuidof<IAMCameraControl>(),
                                   reinterpret_cast<void**>(control.GetAddressOf())),
              S_OK);
    ASSERT_EQ(control->Set(CameraControl_Roll, 90, 2), S_OK);
    Entry().deviceEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(Entry().deviceEvent, nullptr);

    dialog.OnTimer(kDeviceHealthTimer);
    EXPECT_EQ(Entry().lastCameraRoll, 0);

    SetEvent(Entry().deviceEvent);
    dialog.OnTimer(kDeviceHealthTimer);
    EXPECT_EQ(Entry().lastCameraRoll, 90);
}

}  // namespace
