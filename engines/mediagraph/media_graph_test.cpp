#include "engines/mediagraph/media_graph.h"

#include "engines/engine_support/media_probe_test_files.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "platform/base/guid_text.h"
#include "platform/dshow/capture_channel.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/kernel/wait.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::mediagraph::testing {
namespace {

constexpr char kClip[] = R"({ "streams": [ { "video": { "subtype": "H264", "width": 320,
    "height": 180, "frameTime": 400000 } }, { "audio": { "channels": 2 } } ],
    "duration": 10000000, "videoDecoders": ["a", "b"], "audioDecoders": ["c"] })";

std::vector<GraphEvent> Drain(IJXMediaGraph* graph) {
    std::vector<GraphEvent> events;
    GraphEvent event;
    while (graph->GetNextEvent(&event.code, &event.param1, &event.param2, 0) == S_OK) {
        events.push_back(event);
    }
    return events;
}

std::u16string Text(IJXMediaGraph* graph, const char16_t* path) {
    BSTR text = nullptr;
    if (FAILED(graph->GetText(path, &text))) {
        return u"<failed>";
    }
    std::u16string value(text, SysStringLen(text));
    SysFreeString(text);
    return value;
}

using MediaGraphLoad = MediaGraphTest;

TEST_F(MediaGraphLoad, FileStreamsAnswerMediaTypesWithSizedFormatBlocks) {
    std::u16string clip = WriteFile("clip.json", kClip);
    ComPtr<IJXMediaGraph> graph = NewGraph();
    ASSERT_EQ(graph->Load(FileConfiguration(clip).c_str()), S_OK);

    LONG videoCount = 0, audioCount = 0, outputs = 0;
    LONGLONG duration = 0;
    EXPECT_EQ(graph->GetVideoStreamCount(&videoCount), S_OK);
    EXPECT_EQ(graph->GetAudioStreamCount(&audioCount), S_OK);
    EXPECT_EQ(graph->GetOutputStreamCount(&outputs), S_OK);
    EXPECT_EQ(graph->GetDuration(&duration), S_OK);
    EXPECT_EQ(videoCount, 1);
    EXPECT_EQ(audioCount, 1);
    EXPECT_EQ(outputs, 2);
    EXPECT_EQ(duration, 10000000);

    AM_MEDIA_TYPE* video = nullptr;
    ASSERT_EQ(graph->GetStream(0, &video), S_OK);
    EXPECT_EQ(video->subtype, MEDIASUBTYPE_H264);
    EXPECT_EQ(video->cbFormat, sizeof(VIDEOINFOHEADER));
    const BITMAPINFOHEADER* header = BitmapHeaderOf(*video);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, 320);
    DeleteMediaType(video);

    AM_MEDIA_TYPE* audio = nullptr;
    ASSERT_EQ(graph->GetStream(1, &audio), S_OK);
    EXPECT_NE(WaveFormatOf(*audio), nullptr);
    DeleteMediaType(audio);
    AM_MEDIA_TYPE* none = nullptr;
    EXPECT_EQ(graph->GetStream(2, &none), E_INVALIDARG);
    EXPECT_EQ(graph->GetStream(-1, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);

    ComPtr<IPin> pin;
    ASSERT_EQ(graph->GetOutputStream(0, pin.GetAddressOf()), S_OK);
    AM_MEDIA_TYPE connection{};
    ASSERT_EQ(pin->ConnectionMediaType(&connection), S_OK);
    EXPECT_EQ(connection.subtype, MEDIASUBTYPE_H264);
    EXPECT_EQ(connection.cbFormat, sizeof(VIDEOINFOHEADER));
    FreeMediaType(connection);

    EXPECT_EQ(Text(graph.Get(), u"videostream\\decoders"), u"a,b");
    EXPECT_EQ(Text(graph.Get(), u"audiostream\\decoders"), u"c");
    EXPECT_EQ(Text(graph.Get(), u"source\\type"), u"file");
    LONG width = 0, height = 0;
    EXPECT_EQ(graph->GetPair(u"target\\video\\native", &width, &height), S_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(LONG{320}, LONG{180}));
    EXPECT_EQ(graph->GetPair(u"target\\video\\aspect", &width, &height), S_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(LONG{16}, LONG{9}));
}

TEST_F(MediaGraphLoad, WavIsAudioOnlyWithoutANativeSize) {
    std::u16string clip = WriteFile("tone.wav", testing_files::WavBytes(1, 8000, 16, 16000));
    ComPtr<IJXMediaGraph> graph = NewGraph();
    ASSERT_EQ(graph->Load(FileConfiguration(clip).c_str()), S_OK);
    LONG videoCount = -1;
    LONGLONG duration = 0;
    graph->GetVideoStreamCount(&videoCount);
    graph->GetDuration(&duration);
    EXPECT_EQ(videoCount, 0);
    EXPECT_EQ(duration, 10000000);
    LONG width, height;
    EXPECT_EQ(graph->GetPair(u"target\\video\\native", &width, &height), E_FAIL);
}

// A live audio stream of the class "empty" opens no device: its sound comes from the graph's own
// mixing effects, so nothing needs to be registered or in the catalogue.
TEST_F(MediaGraphLoad, AnEmptyLiveAudioClassOpensAnAudioStreamWithoutADevice) {
    ComPtr<IJXMediaGraph> graph = NewGraph();
    ASSERT_EQ(graph->Load(u"<configure><source type=\"live\" audioclsid=\"empty\" />"
                          u"<target type=\"graphsplitter\" /></configure>"),
              S_OK);
    LONG videoCount = -1;
    LONG audioCount = -1;
    graph->GetVideoStreamCount(&videoCount);
    graph->GetAudioStreamCount(&audioCount);
    EXPECT_EQ(videoCount, 0);
    EXPECT_EQ(audioCount, 1);
}

struct BadConfiguration {
    const char* name;
    std::u16string text;
    HRESULT result;
};

// Every refused configuration fails with its error and an error event, and says why.
TEST_F(MediaGraphLoad, RefusedConfigurationsFailWithAnErrorEvent) {
    std::u16string clip = WriteFile("clip.json", kClip);
    std::u16string missing = WriteFile("x", "") + u"-missing.mp4";
    const BadConfiguration table[] = {
        {"missing file", FileConfiguration(missing), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"unprobeable file", FileConfiguration(WriteFile("a.bin", "garbage")),
         HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)},
        {"unknown device",
         u"<configure><source type=\"live\" videodev=\"@device:none\" /></configure>",
         VFW_E_NOT_FOUND},
        {"unregistered source class",
         u"<configure><source type=\"live\" videoclsid=\"{01234567-0000-0000-0000-000000000000}\""
         u" /></configure>",
         REGDB_E_CLASSNOTREG},
        {"unknown network media", FileConfiguration(u"rtsp://camera/stream"),
         HRESULT_FROM_WIN32(ERROR_BAD_NETPATH)},
        {"unknown element", FileConfiguration(clip, u"<exploit />"), E_INVALIDARG},
        {"absurd size", FileConfiguration(clip, u"<target videocx=\"999999\" />"), E_INVALIDARG},
        {"not XML", u"<configure", E_INVALIDARG},
    };
    for (const BadConfiguration& bad : table) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        EXPECT_EQ(graph->Load(bad.text.c_str()), bad.result) << bad.name;
        std::vector<GraphEvent> events = Drain(graph.Get());
        ASSERT_EQ(events.size(), 1u) << bad.name;
        EXPECT_EQ(events[0].code, EC_ERRORABORT) << bad.name;
        EXPECT_EQ(events[0].param1, static_cast<LONG_PTR>(bad.result)) << bad.name;
        EXPECT_NE(Text(graph.Get(), u"state\\runerror"), u"") << bad.name;
        LONG count = -1;
        graph->GetVideoStreamCount(&count);
        EXPECT_EQ(count, 0) << bad.name;
        // A failed load cannot be built or run either.
        EXPECT_EQ(graph->SetText(u"state\\state", u"running"), E_UNEXPECTED) << bad.name;
    }
}

TEST_F(MediaGraphLoad, ErrorsArePostedToTheEventWindowUnlessDisabled) {
    HWND window = ui::testing::CreateRecordingWindow();
    std::u16string handle = NumberText(reinterpret_cast<INT_PTR>(window));
    std::u16string missing = FileConfiguration(
        u"/nonexistent/a.mp4",
        u"<params><event window=\"" + handle + u"\" message=\"1044\" instdata=\"77\" /></params>");
    ComPtr<IJXMediaGraph> graph = NewGraph();
    EXPECT_TRUE(FAILED(graph->Load(missing.c_str())));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, 1044u);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 77);
    // Announced once while events wait unread.
    EXPECT_TRUE(FAILED(graph->Load(missing.c_str())));
    EXPECT_FALSE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(Drain(graph.Get()).size(), 2u);

    std::u16string disabled = FileConfiguration(
        u"/nonexistent/a.mp4",
        u"<params><event window=\"" + handle + u"\" message=\"1044\" enable=\"0\" /></params>");
    EXPECT_TRUE(FAILED(graph->Load(disabled.c_str())));
    EXPECT_FALSE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
    DestroyWindow(window);
}

TEST_F(MediaGraphLoad, NetworkMediaAnswersWhatTestsRegister) {
    media_graph_testing::SetNetworkMedia(u"rtsp://camera/stream", kClip);
    ComPtr<IJXMediaGraph> graph = NewGraph();
    EXPECT_EQ(graph->Load(FileConfiguration(u"rtsp://camera/stream").c_str()), S_OK);
    LONG count = 0;
    graph->GetVideoStreamCount(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(MediaGraphLoad, NetworkVideoSourcesAreNetworkMediaToo) {
    media_graph_testing::SetNetworkMedia(u"oslndi:studio (cam 1)", kClip);
    ComPtr<IJXMediaGraph> graph = NewGraph();
    EXPECT_EQ(graph->Load(FileConfiguration(u"oslndi:studio (cam 1)").c_str()), S_OK);
    EXPECT_EQ(graph->Load(FileConfiguration(u"oslndi:other").c_str()),
              HRESULT_FROM_WIN32(ERROR_BAD_NETPATH));
}

TEST_F(MediaGraphLoad, TheReadersOptionsAreNoPartOfTheNetworkAddress) {
    media_graph_testing::SetNetworkMedia(u"rtsp://cam/live", kClip);
    ComPtr<IJXMediaGraph> graph = NewGraph();
    EXPECT_EQ(graph->Load(FileConfiguration(u"rtsp://cam/live\\\\rtsp_transport:tcp").c_str()),
              S_OK);
    EXPECT_EQ(graph->Load(FileConfiguration(u"rtsp://cam/live2\\\\rtsp_transport:tcp").c_str()),
              HRESULT_FROM_WIN32(ERROR_BAD_NETPATH));
}

TEST_F(MediaGraphLoad, TheExternalReaderBringsItsOwnDecoders) {
    std::u16string clip = WriteFile("clip.json", kClip);
    media_graph_testing::SetExternalReaderDecoderLists(u"r1,r2,r3", u"r4");
    ComPtr<IJXMediaGraph> graph = NewGraph();
    const std::u16string plain = FileConfiguration(clip);
    ASSERT_EQ(graph->Load(plain.c_str()), S_OK);
    EXPECT_EQ(Text(graph.Get(), u"videostream\\decoders"), u"a,b");
    std::u16string withReader = plain;
    withReader.replace(withReader.find(u" />"), 3, u" extreader=\"1\" />");
    ASSERT_EQ(graph->Load(withReader.c_str()), S_OK);
    EXPECT_EQ(Text(graph.Get(), u"videostream\\decoders"), u"r1,r2,r3");
    EXPECT_EQ(Text(graph.Get(), u"audiostream\\decoders"), u"r4");
}

TEST_F(MediaGraphLoad, NullArgumentsAreRefused) {
    ComPtr<IJXMediaGraph> graph = NewGraph();
    LONG value;
    LONGLONG value64;
    EXPECT_EQ(graph->Load(nullptr), E_POINTER);
    EXPECT_EQ(graph->Build(nullptr), E_POINTER);
    EXPECT_EQ(graph->GetInt(nullptr, &value), E_POINTER);
    EXPECT_EQ(graph->GetInt(u"x\\y", nullptr), E_POINTER);
    EXPECT_EQ(graph->GetInt64(u"x\\y", nullptr), E_POINTER);
    EXPECT_EQ(graph->GetText(u"x\\y", nullptr), E_POINTER);
    EXPECT_EQ(graph->GetStream(0, nullptr), E_POINTER);
    EXPECT_EQ(graph->GetOutputStream(0, nullptr), E_POINTER);
    EXPECT_EQ(graph->GetDuration(nullptr), E_POINTER);
    EXPECT_EQ(graph->FindPart(u"FileWriter", 0, nullptr), E_POINTER);
    EXPECT_EQ(graph->GetNextEvent(&value, nullptr, nullptr, 0), E_POINTER);
    EXPECT_EQ(graph->GetEventHandle(nullptr), E_POINTER);
    EXPECT_EQ(graph->GetInt64(u"nothing\\here", &value64), E_INVALIDARG);
}

using MediaGraphBuild = MediaGraphTest;

TEST_F(MediaGraphBuild, RenderedVideoNeedsTheAllocator) {
    std::u16string configuration = FileConfiguration(WriteFile("clip.json", kClip));
    ComPtr<IJXMediaGraph> graph = NewGraph();
    EXPECT_EQ(graph->Build(configuration.c_str()), E_FAIL);
    std::vector<GraphEvent> events = Drain(graph.Get());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, EC_ERRORABORT);

    ComPtr<IUnknown> allocator(new PlainObject());
    EXPECT_EQ(graph->AttachObject(u"Render:VMR9Allocator", 0, allocator.Get()), S_OK);
    EXPECT_EQ(graph->Build(configuration.c_str()), S_OK);
    EXPECT_EQ(Text(graph.Get(), u"state\\state"), u"stopped");
    ComPtr<IUnknown> renderer;
    EXPECT_EQ(graph->FindPart(u"Render:AudioRenderer", 0, renderer.GetAddressOf()), S_OK);
    // The video renderer is a part effects can be linked to.
    EXPECT_EQ(graph->FindPart(u"Render:VideoRenderer", 0, renderer.ReleaseAndGetAddressOf()), S_OK);
    // Whether the source interleaves, as a number and as a text.
    EXPECT_EQ(Text(graph.Get(), u"source\\interleaved"), u"0");
    ComPtr<IUnknown> found;
    EXPECT_EQ(graph->FindPart(u"Render:VMR9Allocator", 0, found.GetAddressOf()), S_OK);
    EXPECT_EQ(found.Get(), allocator.Get());
    EXPECT_EQ(graph->FindPart(u"FileWriter", 0, found.ReleaseAndGetAddressOf()), VFW_E_NOT_FOUND);
    EXPECT_EQ(found.Get(), nullptr);
}

TEST_F(MediaGraphBuild, EffectsComeFromTheirClassesAttachmentsOrTheEngine) {
    std::u16string clip = WriteFile("tone.wav", testing_files::WavBytes(1, 8000, 16, 800));
    ComPtr<IUnknown> attached(new PlainObject());
    ComPtr<IJXMediaGraph> graph = NewGraph();
    graph->AttachObject(u"EffectUnk:JXFrameRateConv", 0, attached.Get());
    std::u16string configuration = FileConfiguration(
        clip,
        u"<audiostream><effect id=\"VDec\" clsid=\"{212690FB-83E5-4526-8FD7-74478B7939CD}\" />"
        u"<effect id=\"Gone\" clsid=\"{0BADBADB-0000-0000-0000-000000000001}\" optional=\"1\" />"
        u"<effect id=\"JXStreamCorr0\" clsid=\"JXStreamCorr\" />"
        u"<effect id=\"JXFrameRateConv\" /></audiostream>");
    ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);

    ComPtr<IUnknown> part;
    ASSERT_EQ(graph->FindPart(u"Effect:VDec", 0, part.GetAddressOf()), S_OK);
    ComPtr<IJXEffectSettings> settings;
    ASSERT_EQ(part->QueryInterface(uuidof<IJXEffectSettings>(),
                                   reinterpret_cast<void**>(settings.GetAddressOf())),
              S_OK);
    ComPtr<IPersist> persist;
    ASSERT_EQ(
        part->QueryInterface(uuidof<IPersist>(), reinterpret_cast<void**>(persist.GetAddressOf())),
        S_OK);
    CLSID clsid{};
    persist->GetClassID(&clsid);
    EXPECT_EQ(UuidToStringW(clsid), u"212690fb-83e5-4526-8fd7-74478b7939cd");

    EXPECT_EQ(graph->FindPart(u"Effect:Gone", 0, part.ReleaseAndGetAddressOf()), VFW_E_NOT_FOUND);
    EXPECT_EQ(graph->FindPart(u"Effect:JXStreamCorr0", 0, part.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(graph->FindPart(u"Effect:JXFrameRateConv", 0, part.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(part.Get(), attached.Get());

    // "effect\<id>\enable" reaches the effect; a missing effect leaves it without effect.
    EXPECT_EQ(graph->SetInt(u"effect\\JXStreamCorr0\\enable", 0), S_OK);
    ASSERT_EQ(graph->FindPart(u"Effect:JXStreamCorr0", 0, part.ReleaseAndGetAddressOf()), S_OK);
    part->QueryInterface(uuidof<IJXEffectSettings>(),
                         reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf()));
    LONG enabled = 1;
    EXPECT_EQ(settings->GetInt(u"enable", &enabled), S_OK);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(graph->SetInt(u"effect\\HaldorWatermark\\enable", 1), S_FALSE);
    // A name of several path parts reaches no effect: it is a value of the graph like any other.
    EXPECT_EQ(graph->SetInt(u"effect\\JX\\StreamCorr0\\enable", 1), S_OK);
    EXPECT_EQ(graph->GetInt(u"effect\\JX\\StreamCorr0\\enable", &enabled), S_OK);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(settings->GetInt(u"enable", &enabled), S_OK);
    EXPECT_EQ(enabled, 0);
}

TEST_F(MediaGraphBuild, AMissingRequiredEffectOrConnectionFailsTheBuild) {
    std::u16string clip = WriteFile("tone.wav", testing_files::WavBytes(1, 8000, 16, 800));
    const std::pair<std::u16string, HRESULT> table[] = {
        {u"<audiostream><effect id=\"Gone\" clsid=\"{0BADBADB-0000-0000-0000-000000000001}\" />"
         u"</audiostream>",
         REGDB_E_CLASSNOTREG},
        {u"<audiostream><effect id=\"A\" /></audiostream><connect out=\"A\" in=\"Nowhere\" />",
         VFW_E_NOT_FOUND},
    };
    for (const auto& [extra, result] : table) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        EXPECT_EQ(graph->Build(FileConfiguration(clip, extra).c_str()), result);
        std::vector<GraphEvent> events = Drain(graph.Get());
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].param1, static_cast<LONG_PTR>(result));
        EXPECT_TRUE(media_graph_testing::LiveGraphs()[0].parts.empty());
    }
    ComPtr<IJXMediaGraph> graph = NewGraph();
    EXPECT_EQ(graph->Build(FileConfiguration(clip,
                                             u"<audiostream><effect id=\"A\" />"
                                             u"</audiostream><connect out=\"A\" "
                                             u"in=\"Render:AudioRenderer\" />")
                               .c_str()),
              S_OK);
}

TEST_F(MediaGraphBuild, LiveDeviceGivesItsFilterPinAndPage) {
    ComPtr<IJXMediaGraph> graph = NewGraph();
    std::u16string configuration = u"<configure><source type=\"live\" videodev=\"" +
                                   std::u16string(kCamera) + u"\" audiodev=\"" + kMicrophone +
                                   u"\" /><target type=\"graphsplitter\" /></configure>";
    ASSERT_EQ(graph->Load(configuration.c_str()), S_OK);
    ComPtr<IPin> output;
    ASSERT_EQ(graph->GetOutputStream(0, output.GetAddressOf()), S_OK);
    AM_MEDIA_TYPE type{};
    ASSERT_EQ(output->ConnectionMediaType(&type), S_OK);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_YUY2);
    FreeMediaType(type);
    ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);

    ComPtr<IUnknown> part;
    ASSERT_EQ(graph->FindPart(u"Live:VideoSource", 0, part.GetAddressOf()), S_OK);
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(part->QueryInterface(uuidof<IBaseFilter>(),
                                   reinterpret_cast<void**>(filter.GetAddressOf())),
              S_OK);
    ComPtr<IPin> pin;
    ASSERT_EQ(graph->FindPart(u"Live:VideoCapturePin", 0, part.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(part->QueryInterface(uuidof<IPin>(), reinterpret_cast<void**>(pin.GetAddressOf())),
              S_OK);
    EXPECT_EQ(graph->FindPart(u"Live:AudioSource", 0, part.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(graph->FindPart(u"video_isolation_graph", 0, part.ReleaseAndGetAddressOf()), S_OK);
    LONG width = 0, height = 0;
    EXPECT_EQ(graph->GetPair(u"target\\video\\native", &width, &height), S_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(LONG{640}, LONG{480}));

    EXPECT_EQ(graph->ShowFilterProperties(u"Live:VideoSource", nullptr, 0), S_OK);
    EXPECT_EQ(graph->ShowFilterProperties(u"video_isolation_graph", nullptr, 0), S_FALSE);
    EXPECT_EQ(graph->ShowFilterProperties(u"Live:Nothing", nullptr, 0), VFW_E_NOT_FOUND);
    ASSERT_EQ(devices::RemoveDevice(kCamera), S_OK);
    EXPECT_EQ(graph->ShowFilterProperties(u"Live:VideoSource", nullptr, 0), VFW_E_CANNOT_CONNECT);
}

// A device the companion capture process holds is read through the channel the process
// publishes: the graph delivers the device's stream with no device filter of its own, and a
// channel that is gone fails like a missing device.
TEST_F(MediaGraphBuild, ADeviceHeldByAnotherProcessIsReadThroughItsChannel) {
    constexpr char16_t kChannel[] = u"HaldorCamCap_{5A1E0002-0001-0001-0102-030405060708}_VIDEO";
    devices::CaptureChannel published;
    published.stream = devices::MakeVideoType(MEDIASUBTYPE_NV12, 320, 240, 400000);
    published.colour = 0x00204060;
    const HANDLE channel = devices::PublishCaptureChannel(kChannel, published);
    ASSERT_NE(channel, nullptr);
    const std::u16string configuration =
        u"<configure><source type=\"live\" videoclsid=\"{65014ED9-3651-483A-94AA-0DDDE28B6154}\" "
        u"videodev=\"" +
        std::u16string(kChannel) + u"\" /><target type=\"graphsplitter\" /></configure>";
    ComPtr<IJXMediaGraph> graph = NewGraph();
    ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);
    ComPtr<IPin> output;
    ASSERT_EQ(graph->GetOutputStream(0, output.GetAddressOf()), S_OK);
    AM_MEDIA_TYPE type{};
    ASSERT_EQ(output->ConnectionMediaType(&type), S_OK);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_NV12);
    FreeMediaType(type);
    LONG width = 0, height = 0;
    EXPECT_EQ(graph->GetPair(u"target\\video\\native", &width, &height), S_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(LONG{320}, LONG{240}));
    ComPtr<IUnknown> part;
    EXPECT_EQ(graph->FindPart(u"Live:VideoSource", 0, part.GetAddressOf()), VFW_E_NOT_FOUND);
    EXPECT_EQ(graph->FindPart(u"video_isolation_graph", 0, part.ReleaseAndGetAddressOf()), S_OK);

    CloseHandle(channel);
    ComPtr<IJXMediaGraph> late = NewGraph();
    EXPECT_EQ(late->Build(configuration.c_str()), VFW_E_NOT_FOUND);
}

TEST_F(MediaGraphBuild, GraphSplitterNeedsItsSource) {
    std::u16string configuration =
        u"<configure><source type=\"graphsplitter\" /><target type=\"file\" file=\"out.mp4\" "
        u"videocx=\"640\" videocy=\"360\" /></configure>";
    ComPtr<IJXMediaGraph> graph = NewGraph();
    EXPECT_EQ(graph->Build(configuration.c_str()), VFW_E_NOT_FOUND);
    ComPtr<IUnknown> source(new PlainObject());
    graph->AttachObject(u"Splitter:Source", 0, source.Get());
    ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);
    LONG width = 0, height = 0;
    EXPECT_EQ(graph->GetPair(u"target\\video\\native", &width, &height), S_OK);
    EXPECT_EQ(width, 640);
    ComPtr<IUnknown> writer;
    EXPECT_EQ(graph->FindPart(u"FileWriter", 0, writer.GetAddressOf()), S_OK);
    // Detaching lets the object go.
    EXPECT_EQ(graph->AttachObject(u"Splitter:Source", 0, nullptr), S_OK);
    EXPECT_EQ(graph->FindPart(u"Splitter:Source", 0, writer.ReleaseAndGetAddressOf()),
              VFW_E_NOT_FOUND);
}

TEST_F(MediaGraphBuild, ValuesAreRangeCheckedAndReadBack) {
    std::u16string configuration =
        FileConfiguration(WriteFile("tone.wav", testing_files::WavBytes(1, 8000, 16, 800)),
                          u"<target type=\"render\"><audio wasapi=\"{endpoint}\" /></target>");
    ComPtr<IJXMediaGraph> graph = NewGraph();
    ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);
    LONG value = 1;
    EXPECT_EQ(graph->GetInt(u"target\\audio\\volume", &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(graph->SetInt(u"target\\audio\\volume", -10001), E_INVALIDARG);
    EXPECT_EQ(graph->SetInt(u"target\\audio\\volume", 1), E_INVALIDARG);
    EXPECT_EQ(graph->SetInt(u"target\\audio\\volume", -2500), S_OK);
    EXPECT_EQ(graph->GetInt(u"Target\\Audio\\Volume", &value), S_OK);
    EXPECT_EQ(value, -2500);
    EXPECT_EQ(graph->SetInt(u"source\\mute", 1), S_OK);
    EXPECT_EQ(graph->GetInt(u"source\\mute", &value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Text(graph.Get(), u"target\\audio\\wasapi"), u"{endpoint}");
    EXPECT_EQ(graph->SetText(u"custom\\name", u"Mic"), S_OK);
    EXPECT_EQ(Text(graph.Get(), u"custom\\name"), u"Mic");
    EXPECT_EQ(Text(graph.Get(), u"source\\hwdump"), u"<failed>");
    EXPECT_EQ(Text(graph.Get(), u"state\\runerror"), u"");
    EXPECT_EQ(graph->GetInt(u"nothing\\here", &value), E_INVALIDARG);
    EXPECT_EQ(graph->SetText(u"state\\state", u"flying"), E_INVALIDARG);
    std::vector<JournalEntry> sets = Hooks(graph.Get()).Journal().EntriesOf("SetInt");
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.front().arguments, "target\\audio\\volume=-10001");
    EXPECT_EQ(sets.front().result, E_INVALIDARG);
}

TEST_F(MediaGraphBuild, ReloadRebuildsFromTheSameTextKeepingAttachments) {
    std::u16string configuration = u"<configure><source type=\"live\" videodev=\"" +
                                   std::u16string(kCamera) + u"\" /></configure>";
    ComPtr<IUnknown> allocator(new PlainObject());
    ComPtr<IJXMediaGraph> graph = NewGraph();
    graph->AttachObject(u"Render:VMR9Allocator", 0, allocator.Get());
    ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);
    ComPtr<IUnknown> before, after;
    ASSERT_EQ(graph->FindPart(u"Live:VideoSource", 0, before.GetAddressOf()), S_OK);
    ASSERT_EQ(graph->ReloadConfiguration(configuration.c_str()), S_OK);
    ASSERT_EQ(graph->FindPart(u"Live:VideoSource", 0, after.GetAddressOf()), S_OK);
    EXPECT_NE(before.Get(), after.Get());
    EXPECT_EQ(Hooks(graph.Get()).Journal().CountOf("ReloadConfiguration"), 1u);
    // A device gone since the last build fails the reload, with its event.
    before.Reset();
    after.Reset();
    ASSERT_EQ(devices::RemoveDevice(kCamera), S_OK);
    EXPECT_EQ(graph->ReloadConfiguration(configuration.c_str()), VFW_E_NOT_FOUND);
    EXPECT_EQ(Drain(graph.Get()).size(), 1u);
    EXPECT_EQ(media_graph_testing::LiveGraphs()[0].attachments,
              std::vector<std::u16string>{u"Render:VMR9Allocator"});
}

// Without a text the graph builds again from what it loaded last, as a device's graph must after
// its property dialog asked for a reconnect; before anything was loaded there is nothing to redo.
TEST_F(MediaGraphBuild, ReloadWithoutTextRebuildsTheLoadedConfiguration) {
    std::u16string configuration = u"<configure><source type=\"live\" videodev=\"" +
                                   std::u16string(kCamera) + u"\" /></configure>";
    ComPtr<IUnknown> allocator(new PlainObject());
    ComPtr<IJXMediaGraph> graph = NewGraph();
    graph->AttachObject(u"Render:VMR9Allocator", 0, allocator.Get());
    EXPECT_EQ(graph->ReloadConfiguration(nullptr), E_UNEXPECTED);
    ASSERT_EQ(graph->Build(configuration.c_str()), S_OK);
    ComPtr<IUnknown> before, after;
    ASSERT_EQ(graph->FindPart(u"Live:VideoSource", 0, before.GetAddressOf()), S_OK);
    ASSERT_EQ(graph->ReloadConfiguration(nullptr), S_OK);
    ASSERT_EQ(graph->FindPart(u"Live:VideoSource", 0, after.GetAddressOf()), S_OK);
    EXPECT_NE(before.Get(), after.Get());
    const std::vector<JournalEntry> reloads =
        Hooks(graph.Get()).Journal().EntriesOf("ReloadConfiguration");
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0].arguments, Utf16ToUtf8(configuration));
}

TEST_F(MediaGraphBuild, AlternativeClassesAndScriptedFailures) {
    std::u16string configuration =
        FileConfiguration(WriteFile("tone.wav", testing_files::WavBytes(1, 8000, 16, 800)));
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraphFileA, "Build", E_OUTOFMEMORY);
    media_graph_testing::SetDecoderLists(CLSID_JXMediaGraphFileB, u"x,y,z", u"");
    ComPtr<IJXMediaGraph> first = NewGraph(CLSID_JXMediaGraphFileA);
    ComPtr<IJXMediaGraph> second = NewGraph(CLSID_JXMediaGraphFileB);
    EXPECT_EQ(first->Build(configuration.c_str()), E_OUTOFMEMORY);
    EXPECT_EQ(first->Build(configuration.c_str()), S_OK);  // once only
    EXPECT_EQ(second->Load(configuration.c_str()), S_OK);
    EXPECT_EQ(Text(second.Get(), u"videostream\\decoders"), u"x,y,z");
    // Each graph names the class it was made as.
    for (const auto& [graph, graphClass] : {std::pair{first.Get(), CLSID_JXMediaGraphFileA},
                                            std::pair{second.Get(), CLSID_JXMediaGraphFileB}}) {
        ComPtr<IPersist> persist;
        ASSERT_EQ(graph->QueryInterface(uuidof<IPersist>(),
                                        reinterpret_cast<void**>(persist.GetAddressOf())),
                  S_OK);
        CLSID made{};
        EXPECT_EQ(persist->GetClassID(&made), S_OK);
        EXPECT_EQ(made, graphClass);
    }
    first.Reset();
    second.Reset();

    media_graph_testing::UnregisterAlternativeGraphClasses();
    ComPtr<IJXMediaGraph> gone;
    EXPECT_EQ(
        CoCreateInstance(CLSID_JXMediaGraphFileA, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                         reinterpret_cast<void**>(gone.GetAddressOf())),
        REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(NewGraph(CLSID_JXMediaGraph));
}

TEST_F(MediaGraphBuild, EventsSignalTheHandleWhileTheyWait) {
    ComPtr<IJXMediaGraph> graph = NewGraph();
    HANDLE handle = nullptr;
    ASSERT_EQ(graph->GetEventHandle(&handle), S_OK);
    LONGLONG fromPath = 0;
    EXPECT_EQ(graph->GetInt64(u"params\\event\\handle", &fromPath), S_OK);
    EXPECT_EQ(fromPath, static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(handle)));
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_TIMEOUT);
    Hooks(graph.Get()).InjectEvent(0x8FD9, 110, 0);
    Hooks(graph.Get()).InjectEvent(EC_USERABORT, 0, 0);
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_OBJECT_0);
    std::vector<GraphEvent> events = Drain(graph.Get());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, 0x8FD9);
    EXPECT_EQ(events[0].param1, 110);
    EXPECT_EQ(events[1].code, EC_USERABORT);
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_TIMEOUT);
}

}  // namespace
}  // namespace haldor::mediagraph::testing
