// Building the live graph of a shared capture device or external source, on the render engine,
// the media-graph engine and the device catalogue: what the graph and the render object are
// given by device kind and camera record, how it starts, and how its failures are reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "control/automation/dialog_object_ids.h"
#include "devices/capture_process_names.h"
#include "devices/preloaded_source_isolate.h"
#include "devices/video_source_audio_system.h"
#include "engines/audio/audio_engine.h"
#include "engines/companions/companions.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/video_frame_sink.h"
#include "items/video_item.h"
#include "outputs/cameras_share.h"
#include "outputs/cameras_share_test_support.h"
#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/environment/user_folder.h"
#include "platform/kernel/events.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/kernel/wait.h"
#include "platform/text/convert.h"
#include "records/object_id.h"
#include "scenes/running_dialog_test_support.h"

namespace {

using haldor::devices::testing::CatalogueBuilder;

constexpr WCHAR kUsbCamera[] =
    u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#cam#{65e8773d}\\global";
constexpr WCHAR kH264Camera[] = u"@device:pnp:\\\\?\\usb#vid_1111&pid_2222&mi_00#h264#{65e8773d}";
constexpr WCHAR kCaptureCard[] = u"@device:pnp:\\\\?\\decklink#avstream#card1#{65e8773d}\\in";
// A value the camera keeps, so that it answers kernel-streaming requests.
constexpr GUID kVendorValueSet{0x5A1E0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr WCHAR kMicrophone[] = u"@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave:mic";

// The playback endpoint the system sound of a source is captured from.
haldor::devices::EndpointEntry Speakers() {
    haldor::devices::EndpointEntry speakers;
    speakers.id = u"{0.0.0.00000000}.{speakers}";
    speakers.friendlyName = u"Speakers";
    speakers.flow = haldor::devices::EndpointFlow::Render;
    speakers.defaultFor = {true, true, true};
    speakers.mixFormat = haldor::devices::MixFormatEntry{};
    return speakers;
}

class LiveDeviceGraphTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        RegisterDirectShowClasses();
        RegisterCoreAudioClasses();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        CatalogueBuilder()
            .Camera(kUsbCamera, u"Webcam")
            .VideoFormat(MEDIASUBTYPE_YUY2, 64, 36, kPeriod)
            .Crossbar({{{1}, {2}}, {{1}}, {}, {0}})
            .CameraControl({CameraControl_Roll, -180, 180, 90, 0, 3, 0, 1})
            .KsValue({kVendorValueSet, 1, {}, {}, {0, 0, 0, 0}})
            .Camera(kH264Camera, u"Encoding camera")
            .VideoFormat(MEDIASUBTYPE_H264, 64, 36, kPeriod)
            .Camera(kCaptureCard, u"Capture card")
            .VideoFormat(MEDIASUBTYPE_YUY2, 64, 36, kPeriod)
            .Microphone(kMicrophone, u"Microphone")
            .AudioFormat(2, 48000, 16)
            .Endpoint(Speakers())
            .Install();
    }

    void TearDown() override {
        {
            CAutoLock lock(&dialog.m_sourcesLock);
            dialog.m_preloadedSources.clear();
        }
        RunningDialogTest::TearDown();
        media_graph_testing::ResetMediaGraphHooks();
        haldor::devices::testing::ResetDeviceCatalogue();
        process_testing::ResetProcesses();
    }

    // The camera encodes in hardware and reports its dump as `dump`; the dump, once started,
    // reads back as a short clip.
    static void MakeDumpingCamera(const WCHAR* dump) {
        ASSERT_EQ(haldor::devices::WithDevice(kUsbCamera,
                                              [dump](haldor::devices::DeviceEntry& device) {
                                                  device.hardwareDump = dump;
                                                  return S_OK;
                                              }),
                  S_OK);
        media_graph_testing::SetNetworkMedia(
            u"jxffio:" + std::u16string(dump),
            R"({ "streams": [ { "video": { "width": 64, "height": 36, "frameTime": 333333 } } ] })");
    }

    static ComPtr<IJXMediaGraph> NewGraph() {
        ComPtr<IJXMediaGraph> graph;
        EXPECT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                                   reinterpret_cast<void**>(graph.GetAddressOf())),
                  S_OK);
        return graph;
    }

    // How many notifications the camera signals when its controls change.
    static int CameraNotifications() {
        return haldor::devices::testing::SignalDeviceEvent(kUsbCamera, KSEVENTSETID_VIDCAPTOSTI,
                                                           KSEVENT_VIDCAP_AUTO_UPDATE);
    }

    static CVideoSourcePlace Device(const WCHAR* item) {
        CVideoSourcePlace settings;
        settings.type = SOURCE_KIND_CAPTURE_DEVICE;
        settings.item = item;
        return settings;
    }

    // Builds the entry of `settings` in the dialog's map, as a first preload does.
    HRESULT Build(const CVideoSourcePlace& settings) {
        const CString id = settings.BuildObjectId();
        PreloadedSourceEntry& entry = dialog.m_preloadedSources[id];
        if (entry.cookie == 0) {
            entry.cookie = NewPreloadedEntryCookie();
            entry.sharingKind = GetItemSourceKind(settings.type, settings.item);
        }
        return dialog.BuildLiveSourceGraph(id, settings, entry);
    }

    PreloadedSourceEntry& Entry(const CVideoSourcePlace& settings) {
        return dialog.m_preloadedSources.at(settings.BuildObjectId());
    }

    static std::optional<std::u16string> GraphText(IJXMediaGraph* graph, const WCHAR* path) {
        BSTR text = nullptr;
        if (graph == nullptr || FAILED(graph->GetText(path, &text))) {
            return std::nullopt;
        }
        std::u16string value(text != nullptr ? text : u"");
        SysFreeString(text);
        return value;
    }

    static std::optional<std::u16string> ObjectText(IRenderObject* object, const WCHAR* path) {
        BSTR text = nullptr;
        if (object == nullptr || FAILED(object->GetText(path, &text))) {
            return std::nullopt;
        }
        std::u16string value(text != nullptr ? text : u"");
        SysFreeString(text);
        return value;
    }

    static std::size_t CountCalls(IJXMediaGraph* graph, const std::string& operation,
                                  const std::string& arguments) {
        std::size_t count = 0;
        for (const JournalEntry& call :
             media_graph_testing::MediaGraphHooks::Of(graph)->Journal().EntriesOf(operation)) {
            count += call.arguments.find(arguments) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    GlobalObjectsScope globals;
};

TEST_F(LiveDeviceGraphTest, ACameraRunsIntoItsRenderObjectAndEndsInItsLowPowerState) {
    struct Case {
        INT lowPower;
        const WCHAR* state;
    };
    for (const Case& c : {Case{0, u"running"}, Case{1, u"stopped"}, Case{2, u"paused"}}) {
        CVideoSourcePlace settings = Device(kUsbCamera);
        settings.LowPower = c.lowPower;
        ASSERT_EQ(Build(settings), S_OK) << c.lowPower;
        PreloadedSourceEntry& entry = Entry(settings);
        ASSERT_TRUE(entry.graph);
        ASSERT_TRUE(entry.renderObject);
        EXPECT_FALSE(entry.audioOnly);
        EXPECT_EQ(GraphText(entry.graph.Get(), u"state\\state"), c.state);
        EXPECT_EQ(CountCalls(entry.graph.Get(), "AttachObject", "Render:VMR9Allocator"), 1u);
        EXPECT_EQ(CountCalls(entry.graph.Get(), "AttachObject", "Render:WASAPIDev"), 1u);
        EXPECT_EQ(ObjectText(entry.renderObject.Get(), u"type"), u"video");
        EXPECT_EQ(ObjectText(entry.renderObject.Get(), u"id"), settings.BuildObjectId().str());
        // A second call starts what exists; the graph is not built again.
        const ComPtr<IJXMediaGraph> built = entry.graph;
        EXPECT_EQ(Build(settings), S_OK);
        EXPECT_EQ(entry.graph.Get(), built.Get());
        dialog.m_preloadedSources.clear();
    }
}

TEST_F(LiveDeviceGraphTest, AnAudioCaptureDeviceGetsNoPictureSink) {
    const CVideoSourcePlace settings = Device(kMicrophone);
    ASSERT_EQ(Build(settings), S_OK);
    PreloadedSourceEntry& entry = Entry(settings);
    EXPECT_TRUE(entry.audioOnly);
    EXPECT_EQ(CountCalls(entry.graph.Get(), "AttachObject", "Render:VMR9Allocator"), 0u);
    // Its configuration names it as the sound device.
    EXPECT_EQ(CountCalls(entry.graph.Get(), "Build", "audiodev="), 1u);
}

TEST_F(LiveDeviceGraphTest, ACaptureCardIsOpaqueUnlessItsSourceAsksForItsKey) {
    struct Case {
        INT liveSrcMode;
        std::optional<std::u16string> alpha;
    };
    for (const Case& c : {Case{0, u"0"}, Case{2, u"0"}, Case{1, std::nullopt}}) {
        CVideoSourcePlace settings = Device(kCaptureCard);
        settings.LiveSrcMode = c.liveSrcMode;
        ASSERT_EQ(Build(settings), S_OK);
        EXPECT_EQ(ObjectText(Entry(settings).renderObject.Get(), u"params\\alpha"), c.alpha)
            << c.liveSrcMode;
        dialog.m_preloadedSources.clear();
    }
    // A camera is never keyed by this rule.
    ASSERT_EQ(Build(Device(kUsbCamera)), S_OK);
    EXPECT_EQ(ObjectText(Entry(Device(kUsbCamera)).renderObject.Get(), u"params\\alpha"),
              std::nullopt);
}

TEST_F(LiveDeviceGraphTest, ACameraDeliveringH264IsHandedOnNatively) {
    // Any other camera keeps the configuration's fixed copy and its direct-connection mode 2.
    struct Case {
        const WCHAR* device;
        std::optional<std::u16string> native;
        std::optional<std::u16string> tryDirect;
        std::optional<std::u16string> extCopy;
    };
    for (const Case& c :
         {Case{kH264Camera, u"1", u"1", u"1"}, Case{kUsbCamera, std::nullopt, u"2", u"1"}}) {
        ASSERT_EQ(Build(Device(c.device)), S_OK);
        IJXMediaGraph* graph = Entry(Device(c.device)).graph.Get();
        EXPECT_EQ(GraphText(graph, u"videostream\\native"), c.native);
        EXPECT_EQ(GraphText(graph, u"target\\video\\trydecoder"), c.native);
        EXPECT_EQ(GraphText(graph, u"target\\video\\trydirect"), c.tryDirect);
        EXPECT_EQ(GraphText(graph, u"target\\video\\extcopy"), c.extCopy);
    }
}

TEST_F(LiveDeviceGraphTest, TheCameraRecordChoosesTheCaptureFormat) {
    const CVideoSourcePlace settings = Device(kUsbCamera);
    CVideoPlaceGlobalCam& camera = dialog.presentation.global.cameras[settings.BuildObjectId()];
    camera.id = settings.BuildObjectId();
    camera.width = 0;
    camera.height = 36;
    ASSERT_EQ(Build(settings), S_OK);
    IJXMediaGraph* graph = Entry(settings).graph.Get();
    EXPECT_EQ(GraphText(graph, u"source\\videocx"), std::nullopt);
    EXPECT_EQ(GraphText(graph, u"source\\videocy"), std::nullopt);
    EXPECT_EQ(GraphText(graph, u"source\\videointerlaceflags"), u"0");
    EXPECT_EQ(GraphText(graph, u"videostream\\params\\cantcue"), u"1");
    // Once started, the graph takes the frame time of its source.
    EXPECT_EQ(GraphText(graph, u"videostream\\params\\frametime"), u"0");
}

TEST_F(LiveDeviceGraphTest, AFailedBuildKeepsTheGraphForInspectionAndReportsTheFailure) {
    const CVideoSourcePlace settings = Device(u"@device:pnp:\\\\?\\usb#gone");
    const HRESULT hr = Build(settings);
    ASSERT_TRUE(FAILED(hr));
    PreloadedSourceEntry& entry = Entry(settings);
    EXPECT_FALSE(entry.graph);
    EXPECT_TRUE(entry.failedGraph);
    CString expected;
    expected.Format(u"graphinit:%d", static_cast<int>(hr));
    EXPECT_EQ(entry.statusText, expected);
    EXPECT_TRUE(entry.statusText.str().starts_with(u"graphinit:-"));
}

TEST_F(LiveDeviceGraphTest, AHardwareDumpWaitsForItsStartAndAFailedDecodeGraphIsAFailure) {
    MakeDumpingCamera(u"0");
    const CVideoSourcePlace settings = Device(kUsbCamera);
    // The device reports its dump when its graph is built, "0" until the dump started.
    EXPECT_EQ(Build(settings), kPartialGraphBuild);
    PreloadedSourceEntry& entry = Entry(settings);
    ASSERT_TRUE(entry.graph);
    EXPECT_EQ(entry.dumpText, u"0");
    EXPECT_FALSE(entry.decodeGraph);
    EXPECT_FALSE(entry.grab);

    // The dump started; a decode graph that cannot be built is a failure, not more waiting.
    ASSERT_EQ(entry.graph->SetText(u"source\\hwdump", u"7"), S_OK);
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Build", E_FAIL);
    EXPECT_EQ(Build(settings), E_FAIL);
    EXPECT_FALSE(entry.decodeGraph);
}

TEST_F(LiveDeviceGraphTest, ARunningHardwareDumpIsReadBackByADecodeGraphBesideTheCaptureGraph) {
    MakeDumpingCamera(u"5");
    CVideoSourcePlace settings = Device(kUsbCamera);
    settings.LowPower = 0;
    ASSERT_EQ(Build(settings), S_OK);
    PreloadedSourceEntry& entry = Entry(settings);
    ASSERT_TRUE(entry.decodeGraph);
    EXPECT_EQ(entry.dumpText, u"5");
    IJXMediaGraph* decode = entry.decodeGraph.Get();
    EXPECT_EQ(GraphText(decode, u"source\\type"), u"file");
    EXPECT_EQ(GraphText(decode, u"source\\videofile"), u"jxffio:5*0");
    EXPECT_EQ(GraphText(decode, u"source\\audiofile"), u"jxffio:5*0");
    EXPECT_EQ(GraphText(decode, u"target\\video\\extcopy"), u"0");
    // The decode graph delivers the pictures and the sound; the capture graph only dumps.
    EXPECT_EQ(CountCalls(decode, "AttachObject", "Render:VMR9Allocator"), 1u);
    EXPECT_EQ(CountCalls(decode, "AttachObject", "Render:WASAPIDev"), 1u);
    EXPECT_EQ(GraphText(decode, u"state\\state"), u"running");
    EXPECT_EQ(GraphText(entry.graph.Get(), u"state\\state"), u"running");
    // A second start builds nothing again.
    EXPECT_EQ(Build(settings), S_OK);
    EXPECT_EQ(entry.decodeGraph.Get(), decode);
}

TEST_F(LiveDeviceGraphTest, TheEntryGrabTakes24BitFramesFiledUnderItsSourceNumber) {
    // The pictures go to a camera's render object; the graph's source is no device.
    ASSERT_EQ(Build(Device(kUsbCamera)), S_OK);
    ComPtr<IVideoFrameSink> sink;
    ASSERT_EQ(Entry(Device(kUsbCamera)).renderObject.As(&sink), S_OK);
    const ComPtr<IJXMediaGraph> graph = NewGraph();
    ASSERT_EQ(graph->AttachObject(u"Render:VMR9Allocator", 0, sink.Get()), S_OK);
    ASSERT_EQ(graph->Build(u"<configure><source type=\"live\" videoclsid=\"empty\" />"
                           u"<videostream><effect id=\"JXVideoGrab\" /></videostream></configure>"),
              S_OK);
    PreloadedSourceEntry entry;
    entry.cookie = NewPreloadedEntryCookie();
    entry.KeepGrabOf(*graph);
    ComPtr<IJXEffectSettings> grab;
    ASSERT_TRUE(entry.grab);
    ASSERT_EQ(entry.grab.As(&grab), S_OK);
    LONG value = -1;
    EXPECT_EQ(grab->GetInt(u"bitmapinfoheader\\biCompression", &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(grab->GetInt(u"bitmapinfoheader\\biBitCount", &value), S_OK);
    EXPECT_EQ(value, 24);
    BSTR number = nullptr;
    ASSERT_EQ(grab->GetText(u"sourcenumber", &number), S_OK);
    EXPECT_EQ(std::u16string(number), Utf8ToUtf16(std::to_string(entry.cookie)));
    SysFreeString(number);

    // A graph without a grab leaves the entry none, not the grab of another graph.
    entry.KeepGrabOf(*NewGraph());
    EXPECT_FALSE(entry.grab);
}

// Both ways a device graph is torn down (found broken, or stopped by its own events) let go of
// everything it was built with, and end the device's notification.
TEST_F(LiveDeviceGraphTest, TearingADeviceDownLetsGoOfEveryGraphAndItsNotification) {
    MakeDumpingCamera(u"5");
    const CVideoSourcePlace settings = Device(kUsbCamera);
    for (const bool broken : {true, false}) {
        SCOPED_TRACE(broken ? "found broken" : "device lost");
        ASSERT_EQ(Build(settings), S_OK);
        PreloadedSourceEntry& entry = Entry(settings);
        ASSERT_TRUE(entry.decodeGraph);
        ASSERT_TRUE(entry.captureHandler);
        ASSERT_NE(entry.deviceEvent, nullptr);
        entry.failedGraph = NewGraph();
        entry.grab = entry.failedGraph;
        entry.skipBuild = true;
        entry.retryBuildTick = 90000;
        entry.slowBuildWaitMs = 60000;
        if (broken) {
            dialog.ReleaseBrokenDevice(settings.BuildObjectId(), entry);
            EXPECT_EQ(entry.readyState, kPreloadRestartPending);
            // The next build starts at once and, when slow, waits the first wait again.
            EXPECT_FALSE(entry.skipBuild);
            EXPECT_EQ(entry.retryBuildTick, 0u);
            EXPECT_EQ(entry.slowBuildWaitMs, 0u);
        } else {
            media_graph_testing::MediaGraphHooks::Of(entry.graph.Get())
                ->InjectEvent(EC_DEVICE_LOST, 0, 0);
            dialog.OnSharedGraphEvent(static_cast<LPARAM>(entry.cookie));
            EXPECT_EQ(entry.readyState, 0);
            EXPECT_EQ(entry.statusText, u"devicelost");
        }
        EXPECT_FALSE(entry.graph);
        EXPECT_FALSE(entry.decodeGraph);
        EXPECT_FALSE(entry.failedGraph);
        EXPECT_FALSE(entry.grab);
        EXPECT_FALSE(entry.renderObject);
        EXPECT_FALSE(entry.captureHandler);
        EXPECT_EQ(entry.deviceEvent, nullptr);
        EXPECT_TRUE(entry.dumpText.IsEmpty());
        EXPECT_EQ(CameraNotifications(), 0);
        dialog.m_preloadedSources.clear();
    }
}

// The decode graph announces its events only when its queue fills from empty: it is drained
// with the capture graph's, and its end stops the device as the capture graph's does.
TEST_F(LiveDeviceGraphTest, TheDecodeGraphsEventsAreDrainedAndItsEndStopsTheDevice) {
    MakeDumpingCamera(u"5");
    const CVideoSourcePlace settings = Device(kUsbCamera);
    ASSERT_EQ(Build(settings), S_OK);
    PreloadedSourceEntry& entry = Entry(settings);
    const ComPtr<IJXMediaGraph> decode = entry.decodeGraph;
    ASSERT_TRUE(decode);
    const auto cookie = static_cast<LPARAM>(entry.cookie);
    auto hooks = media_graph_testing::MediaGraphHooks::Of(decode.Get());
    ASSERT_TRUE(hooks.has_value());

    hooks->InjectEvent(EC_ERROR_TEXT, 0, 0);
    dialog.OnSharedGraphEvent(cookie);
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    EXPECT_EQ(decode->GetNextEvent(&code, &param1, &param2, 0), E_ABORT);
    EXPECT_EQ(entry.decodeGraph.Get(), decode.Get());

    hooks->InjectEvent(EC_ERRORABORT, E_FAIL, 0);
    dialog.OnSharedGraphEvent(cookie);
    EXPECT_EQ(entry.statusText, u"errorabort:-2147467259");
    EXPECT_FALSE(entry.decodeGraph);
    EXPECT_FALSE(entry.graph);
    EXPECT_EQ(entry.readyState, 0);
}

// The companion process captures the device: the graph opens the process's camera and reads
// through the process's graph; a process that ended is dropped before the next build.
TEST_F(LiveDeviceGraphTest, ADeviceCapturedInTheCompanionProcessIsOpenedThroughIt) {
    constexpr WCHAR kProcessId[] = u"{5A1E0002-0001-0001-0102-030405060708}";
    haldor::devices::DeviceEntry companionCamera = *haldor::devices::FindDevice(kUsbCamera);
    companionCamera.displayName = u"HaldorCamCap_" + std::u16string(kProcessId) + u"_VIDEO";
    ASSERT_EQ(haldor::devices::AddDevice(companionCamera), S_OK);
    const CVideoSourcePlace settings = Device(kUsbCamera);
    PreloadedSourceEntry& entry = dialog.m_preloadedSources[settings.BuildObjectId()];
    entry.cookie = NewPreloadedEntryCookie();
    entry.sharingKind = GetItemSourceKind(settings.type, settings.item);
    entry.externalProcess = new CZorvicPreloadedSourceIsolate;
    entry.externalProcess->m_id = kProcessId;
    // The process runs while its handle is not signalled.
    const HANDLE process = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    entry.externalProcess->m_process = process;
    entry.externalProcess->m_graph = NewGraph();

    EXPECT_EQ(Build(settings), S_OK);
    IJXMediaGraph* graph = entry.graph.Get();
    EXPECT_EQ(GraphText(graph, u"source\\videoclsid"), u"{65014ED9-3651-483A-94AA-0DDDE28B6154}");
    EXPECT_EQ(GraphText(graph, u"source\\videodev"), companionCamera.displayName);
    EXPECT_EQ(CountCalls(graph, "AttachObject", "video_isolation_graph"), 1u);

    SetEvent(process);  // the process ends
    EXPECT_EQ(Build(settings), S_OK);
    EXPECT_FALSE(entry.externalProcess);
}

// A device the known-filter table marks is captured by the real companion process (beside the
// executable): the graph shows the device's stream through the process's channel, although this
// process's catalogue does not list the device, and the process ends with the entry.
TEST_F(LiveDeviceGraphTest, AMarkedDeviceIsCapturedByTheCompanionProcess) {
    const std::filesystem::path catalogue =
        std::filesystem::path(haldor::environment::UserFolderPath()) / "devices.json";
    std::ofstream(catalogue) << R"({"devices": [{"category": "video",
        "displayName": "@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{3403512D-FE5D-4D68-B053-E86D662E4D58}",
        "pins": [{"id": "0", "name": "Capture", "direction": "output",
                  "mediaTypes": [{"video": {"subtype": "YUY2", "width": 320, "height": 240,
                                            "frameTime": 400000}}]}]}]})";
    const CVideoSourcePlace settings = Device(
        u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{3403512D-FE5D-4D68-B053-"
        u"E86D662E4D58}");
    ASSERT_EQ(Build(settings), S_OK);
    std::filesystem::remove(catalogue);
    PreloadedSourceEntry& entry = dialog.m_preloadedSources[settings.BuildObjectId()];
    ASSERT_TRUE(entry.externalProcess);
    ASSERT_TRUE(entry.graph);
    EXPECT_EQ(GraphText(entry.graph.Get(), u"source\\videodev"),
              std::u16string(CaptureProcessChannelName(entry.externalProcess->m_id).GetString()));
    LONG width = 0;
    LONG height = 0;
    EXPECT_EQ(entry.graph->GetPair(u"target\\video\\native", &width, &height), S_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(LONG{320}, LONG{240}));

    HANDLE process = nullptr;
    DuplicateHandle(GetCurrentProcess(), entry.externalProcess->m_process, GetCurrentProcess(),
                    &process, 0, FALSE, DUPLICATE_SAME_ACCESS);
    {
        CAutoLock lock(&dialog.m_sourcesLock);
        dialog.m_preloadedSources.clear();
    }
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(process);
}

TEST_F(LiveDeviceGraphTest, AnExternalSourceMayNameOnlyThisMachine) {
    struct Case {
        const char* description;
        HRESULT expected;
    };
    const Case cases[] = {
        {R"(<configuration id="feed" server="otherhost"/>)", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH)},
        {R"(<configuration server="."/>)", E_INVALIDARG},
        {R"(<other/>)", E_FAIL},
    };
    int number = 0;
    for (const Case& c : cases) {
        const auto file = folder / ("feed" + std::to_string(++number) + ".zhs");
        haldor::files::testing::ScratchFolder::Write(file, c.description);
        CVideoSourcePlace settings;
        settings.type = SOURCE_KIND_MEDIA_FILE;
        settings.item = haldor::files::testing::ScratchFolder::ModelPath(file);
        EXPECT_EQ(Build(settings), c.expected) << c.description;
        EXPECT_FALSE(Entry(settings).renderObject) << c.description;
    }
}

TEST_F(LiveDeviceGraphTest, AnExternalSourceDescriptionThatCannotBeReadWholeIsAFailure) {
    // More applications than a list reads: the description is refused, in one linear pass.
    std::string description = R"(<configuration id="feed" server=".">)";
    for (int app = 0; app <= 100000; ++app) {
        description += R"(<app imagename="a.exe"/>)";
    }
    description += "</configuration>";
    const auto file = folder / "crowded.zhs";
    haldor::files::testing::ScratchFolder::Write(file, description);
    CVideoSourcePlace settings;
    settings.type = SOURCE_KIND_MEDIA_FILE;
    settings.item = haldor::files::testing::ScratchFolder::ModelPath(file);
    EXPECT_EQ(Build(settings), E_FAIL);
    EXPECT_FALSE(Entry(settings).renderObject);
}

// A feed on this machine: the render object reads it from its pipe, nothing else is built, and
// the entry tells whether the feeding application runs.
TEST_F(LiveDeviceGraphTest, AnExternalSourceOnThisMachineReadsItsPipeAndWatchesItsApplication) {
    process_testing::SetFakeProcesses(
        {{.id = 10, .imagePath = u"\\Device\\HarddiskVolume1\\Apps\\feeder.exe"}});
    struct Case {
        const char* imageName;
        BYTE readyState;
    };
    int number = 0;
    for (const Case& c : {Case{"feeder.exe", 0}, Case{"absent.exe", 3}}) {
        SCOPED_TRACE(c.imageName);
        const auto file = folder / ("local" + std::to_string(++number) + ".zhs");
        haldor::files::testing::ScratchFolder::Write(
            file, std::string(R"(<configuration id="feed7" server="."><app imagename=")") +
                      c.imageName + R"("/><event nosignaltimeout="4000"/></configuration>)");
        CVideoSourcePlace settings;
        settings.type = SOURCE_KIND_MEDIA_FILE;
        settings.item = haldor::files::testing::ScratchFolder::ModelPath(file);
        EXPECT_EQ(Build(settings), kPreloadBuildSkipped);
        const PreloadedSourceEntry& entry = Entry(settings);
        ASSERT_TRUE(entry.renderObject);
        EXPECT_FALSE(entry.graph);
        EXPECT_EQ(entry.readyState, c.readyState);
        EXPECT_EQ(ObjectText(entry.renderObject.Get(), u"type"), u"external");
        EXPECT_EQ(ObjectText(entry.renderObject.Get(), u"data\\filename"),
                  u"\\\\.\\pipe\\Haldor_ext_feed7");
        EXPECT_EQ(ObjectText(entry.renderObject.Get(), u"event\\lParam"), u"4000");
    }
}

TEST_F(LiveDeviceGraphTest, TheCameraRecordsStoredControlsReachTheDevice) {
    const CVideoSourcePlace settings = Device(kUsbCamera);
    CVideoPlaceGlobalCam record = NewCameraRecord(settings.BuildObjectId());
    record.camctrl = u"2,90,2;2,x";  // the second entry lacks its flags
    dialog.presentation.global.cameras[record.id] = record;
    haldor::devices::testing::ClearDeviceJournal();
    ASSERT_EQ(Build(settings), S_OK);
    std::vector<std::string> sets;
    for (const auto& call : haldor::devices::testing::DeviceJournal()) {
        if (call.operation == "Set") {
            sets.push_back(call.detail);
        }
    }
    EXPECT_EQ(sets, std::vector<std::string>{"CameraControl 2,90,2"});
}

// A card that changed its output format by itself keeps its capture setting of the moment in
// the device's camera record.
TEST_F(LiveDeviceGraphTest, ACardThatChangedItsFormatHasItsSettingKeptInItsRecord) {
    ASSERT_EQ(haldor::devices::WithDevice(kCaptureCard,
                                          [](haldor::devices::DeviceEntry& card) {
                                              card.vendorInterfaces = {
                                                  uuidof<ICaptureCardSettingTarget>(),
                                                  uuidof<ICaptureCardSettings>()};
                                              card.vendorSettingsBlock.assign(560, 0);
                                              card.vendorSettingsBlock[520] = 9;
                                              return S_OK;
                                          }),
              S_OK);
    const CVideoSourcePlace settings = Device(kCaptureCard);
    ASSERT_EQ(Build(settings), S_OK);
    const CString id = settings.BuildObjectId();
    dialog.KeepCaptureCardSetting(id, *Entry(settings).graph);
    EXPECT_EQ(dialog.presentation.global.cameras.at(id).aux2, 9);
}

TEST_F(LiveDeviceGraphTest, RoutingAllCrossbarsFollowsEachCameraRecord) {
    const CVideoSourcePlace settings = Device(kUsbCamera);
    ASSERT_EQ(Build(settings), S_OK);
    dialog.presentation.global.cameras[settings.BuildObjectId()].xbarroute1 = u"1";
    haldor::devices::testing::ClearDeviceJournal();
    dialog.RouteAllDeviceCrossbars();
    bool routed = false;
    for (const auto& call : haldor::devices::testing::DeviceJournal()) {
        routed = routed || (call.operation == "Route" && call.detail == "0:0,1");
    }
    EXPECT_TRUE(routed);
}

TEST_F(LiveDeviceGraphTest, ACameraThatReportsItsRollSignalsItsEntryWhileTheEntryLives) {
    const CVideoSourcePlace settings = Device(kUsbCamera);
    ASSERT_EQ(Build(settings), S_OK);
    // A second start does not stack a second notification on the device.
    ASSERT_EQ(Build(settings), S_OK);
    const HANDLE event = Entry(settings).deviceEvent;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(haldor::devices::testing::SignalDeviceEvent(kUsbCamera, KSEVENTSETID_VIDCAPTOSTI,
                                                          KSEVENT_VIDCAP_AUTO_UPDATE),
              1);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // The entry's handler lets the device's notice go with it.
    dialog.m_preloadedSources.clear();
    EXPECT_EQ(haldor::devices::testing::SignalDeviceEvent(kUsbCamera, KSEVENTSETID_VIDCAPTOSTI,
                                                          KSEVENT_VIDCAP_AUTO_UPDATE),
              0);
}

TEST_F(LiveDeviceGraphTest, EachSourceGetsItsOwnAudioObjectOnlyWhileTheAudioEngineMixes) {
    ComPtr<IJXMediaGraph> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                               reinterpret_cast<void**>(graph.GetAddressOf())),
              S_OK);
    ComPtr<IUnknown> audioSystem;
    EXPECT_EQ(dialog.SetSourceAudioRenderer(nullptr, audioSystem), E_POINTER);

    // The source's object is attached to the dialog's audio engine and captures the system-audio
    // companion's endpoint, which the graph renders into.
    ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
    ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
    ASSERT_EQ(
        CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL, uuidof<IZorvicAudioEngine>(),
                         reinterpret_cast<void**>(dialog.m_audioEngine.GetAddressOf())),
        S_OK);
    dialog.m_settings.m_experimental.audioengine = 2;
    ASSERT_EQ(dialog.SetSourceAudioRenderer(graph.Get(), audioSystem), S_OK);
    ASSERT_TRUE(audioSystem);
    const ComPtr<IUnknown> first = audioSystem;
    IMMDevice* const endpoint =
        static_cast<CVideoSourceAudioSystem*>(first.Get())->RenderEndpoint();
    ASSERT_NE(endpoint, nullptr);
    LPWSTR endpointId = nullptr;
    ASSERT_EQ(endpoint->GetId(&endpointId), S_OK);
    EXPECT_EQ(std::u16string(endpointId), u"{0.0.0.00000000}.{zorvic-system-audio}");
    CoTaskMemFree(endpointId);
    // A second graph of the source takes the same object.
    ASSERT_EQ(dialog.SetSourceAudioRenderer(graph.Get(), audioSystem), S_OK);
    EXPECT_EQ(audioSystem.Get(), first.Get());

    dialog.m_settings.m_experimental.audioengine = 0;
    ASSERT_EQ(dialog.SetSourceAudioRenderer(graph.Get(), audioSystem), S_OK);
    EXPECT_FALSE(audioSystem);
    EXPECT_EQ(CountCalls(graph.Get(), "AttachObject", "Render:WASAPIDev"), 3u);
}

// ---- End to end: a camera item in the program scene, read back from the render engine. ----

class CameraInProgramTest : public LiveDeviceGraphTest {
protected:
    static constexpr COLORREF kGreen = 0x0000C000;             // as the device paints it
    static constexpr std::uint32_t kGreenPixel = 0xFF00C000u;  // as the picture holds it

    void SetUp() override {
        LiveDeviceGraphTest::SetUp();
        ASSERT_EQ(haldor::devices::WithDevice(kUsbCamera,
                                              [](haldor::devices::DeviceEntry& device) {
                                                  device.testPatternColour = kGreen;
                                                  return S_OK;
                                              }),
                  S_OK);
    }

    CVideoItem* AddCamera(CVideoPlaceConfig& scene) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene.items.push_back(item);
        item->SetSceneConfig(&scene);
        item->GetPosRect() = RectF{0, 0, 1, 1};
        item->keep_ar = 0;
        item->source->SetSourceText(kUsbCamera, SOURCE_KIND_CAPTURE_DEVICE);
        return item.Get();
    }

    void ShowFirstScene() {
        LONGLONG due = 0;
        {
            // A scene load marks the recordings under the outputs lock, which comes first.
            CAutoLock outputsLock(&dialog.m_outputsLock);
            CAutoLock lock(&dialog.m_renderLock);
            View(0).m_currentSceneRef.number = 0;
            ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
            due = LastDue();
        }
        WaitForFrameAfter(due);
    }

    // The centre pixel of the program view's composition, as a client grabbing it reads it.
    std::uint32_t ProgramCentre() {
        ComPtr<IUnknown> workspace;
        ComPtr<IRenderObject> object;
        if (FAILED(
                GetDialogObjectById(dialog, u"workspace:0", nullptr, workspace.GetAddressOf())) ||
            FAILED(workspace.As(&object))) {
            return 0;
        }
        BYTE* block = nullptr;
        if (FAILED(object->GrabPicture(&block)) || block == nullptr) {
            return 0;
        }
        BITMAPINFOHEADER header{};
        std::memcpy(&header, block, sizeof(header));
        std::uint32_t pixel = 0;
        const std::size_t width = static_cast<std::size_t>(header.biWidth);
        const std::size_t height = static_cast<std::size_t>(std::abs(header.biHeight));
        const std::size_t at = sizeof(header) + ((height / 2) * width + width / 2) * 4;
        std::memcpy(&pixel, block + at, sizeof(pixel));
        CoTaskMemFree(block);
        return pixel;
    }

    bool ProgramShows(std::uint32_t pixel) {
        return render_thread_testing::RunFramesUntil([&] { return ProgramCentre() == pixel; });
    }

    // Hands the dialog what its engine objects posted to its window, as its message loop does.
    void DeliverPostedMessages() {
        MSG msg;
        while (PeekMessageW(&msg, mainWindow.hwnd, 0, 0, PM_REMOVE)) {
            dialog.WindowProc(msg.message, msg.wParam, msg.lParam);
        }
    }
};

TEST_F(CameraInProgramTest, TheProgramPictureShowsTheCamerasFrames) {
    CVideoItem* camera = AddCamera(Scene(0));
    ShowFirstScene();
    EXPECT_TRUE(ProgramShows(kGreenPixel)) << std::hex << ProgramCentre();
    const CString sharingId = camera->source->BuildObjectId();
    CAutoLock lock(&dialog.m_sourcesLock);
    ASSERT_EQ(dialog.m_preloadedSources.count(sharingId), 1u);
    EXPECT_EQ(dialog.m_preloadedSources.at(sharingId).readyState, 1);
    EXPECT_EQ(camera->source->sharedState, 1);
}

TEST_F(CameraInProgramTest, AnUnpluggedCameraStopsItsSourceAndComesBackWithTheDevice) {
    CVideoItem* camera = AddCamera(Scene(0));
    ShowFirstScene();
    ASSERT_TRUE(ProgramShows(kGreenPixel));
    const CString sharingId = camera->source->BuildObjectId();
    const std::optional<haldor::devices::DeviceEntry> device =
        haldor::devices::FindDevice(kUsbCamera);
    ASSERT_TRUE(device.has_value());

    // The catalogue's removal notice: the running graph reports the device lost.
    ASSERT_EQ(haldor::devices::RemoveDevice(kUsbCamera), S_OK);
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] {
        DeliverPostedMessages();
        CAutoLock lock(&dialog.m_sourcesLock);
        return !dialog.m_preloadedSources.at(sharingId).graph;
    }));
    {
        CAutoLock lock(&dialog.m_sourcesLock);
        const PreloadedSourceEntry& entry = dialog.m_preloadedSources.at(sharingId);
        EXPECT_EQ(entry.statusText, u"devicelost");
        EXPECT_EQ(entry.readyState, 0);
        EXPECT_FALSE(entry.renderObject);
    }
    EXPECT_EQ(camera->source->sharedState, 2);  // the item reports the device missing
    EXPECT_FALSE(camera->source->graphObject);

    // While the device is gone the upkeep tries in vain and keeps trying.
    dialog.OnSourceGraphsTimer();
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 1);
    EXPECT_EQ(camera->source->sharedState, 2);

    ASSERT_EQ(haldor::devices::AddDevice(*device), S_OK);
    dialog.OnSourceGraphsTimer();
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
    EXPECT_EQ(camera->source->sharedState, 1);
    EXPECT_TRUE(ProgramShows(kGreenPixel)) << std::hex << ProgramCentre();
}

// The camera's own graph hands its frames, through the grab effect it carries, to a camera
// sharing client subscribed to the camera.
TEST_F(CameraInProgramTest, ASharingClientReceivesTheFramesOfTheCamerasGraph) {
    CVideoItem* camera = AddCamera(Scene(0));
    ShowFirstScene();
    ASSERT_TRUE(ProgramShows(kGreenPixel));
    const CString sharingId = camera->source->BuildObjectId();
    {
        CAutoLock lock(&dialog.m_sourcesLock);
        EXPECT_TRUE(dialog.m_preloadedSources.at(sharingId).grab);
    }
    ASSERT_EQ(dialog.SwitchCamerasShare(TRUE), S_OK);
    WORD port = 0;
    {
        CAutoLock lock(&dialog.m_camerasShareLock);
        ASSERT_TRUE(dialog.m_camerasShare);
        port = dialog.m_camerasShare->Port();
    }
    // The owner's client proves itself with the run's secret, as full trust reads it.
    CString secret;
    ASSERT_EQ(dialog.DispatchProperty(u"camsharesecret", secret, true, 255), S_OK);
    cameras_share_testing::ShareClient client(port);
    ASSERT_TRUE(client.Prove(secret.str()));
    ASSERT_TRUE(client.Send(cameras_share_testing::Subscription(sharingId.str())));
    std::optional<std::vector<BYTE>> reply;
    std::optional<std::vector<BYTE>> frame;
    std::atomic<bool> read{false};
    std::thread reader([&] {
        reply = client.Read();
        frame = client.Read();
        read = true;
    });
    // The camera's frames come as the clock moves.
    const bool arrived = render_thread_testing::RunFramesUntil([&] { return read.load(); });
    reader.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(reply, cameras_share_testing::Subscription(sharingId.str()));
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->size(), 12u + 64u * 36u * 3u);
    EXPECT_EQ(ReadLittleEndian(frame->data()), kCamerasShareFrameTag);
    EXPECT_EQ(ReadLittleEndian(frame->data() + 4), 64u);
    EXPECT_EQ(ReadLittleEndian(frame->data() + 8), 36u);
    EXPECT_EQ((std::vector<BYTE>(frame->begin() + 12, frame->begin() + 18)),
              (std::vector<BYTE>{0x00, 0xC0, 0x00, 0x00, 0xC0, 0x00}))
        << "24-bit rows of the camera's green";
    ASSERT_EQ(dialog.SwitchCamerasShare(FALSE), S_OK);
}

}  // namespace
