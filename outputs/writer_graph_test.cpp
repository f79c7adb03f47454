// The writer part of an output built on the media-graph engine: what each target's graph is
// given, the sound it takes, the replay's objects and filters, the recording tracks and their
// names, and the writer callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "app/option_word.h"
#include "common/xml/serialize_node_testing.h"
#include "devices/audio_engine_sources_mix.h"
#include "engines/mediagraph/flag_word_test_support.h"
#include "outputs/file_writer_track_name.h"
#include "outputs/streaming_writer_cb.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_test_objects.h"
#include "platform/com/snapshot_enumerator.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/dshow/media_type.h"

namespace {

using haldor::devices::DeviceEntry;
using haldor::devices::testing::CatalogueBuilder;
using haldor::devices::testing::ResetDeviceCatalogue;
using haldor::testing::EngineMessagesTest;

// ---- Small stand-ins for what the engine does not let a test shape. ----

// An audio-engine object with the texts and flags a test gives it.
class FakeAudioObject final : public ComObject<IZorvicAudioObject> {
public:
    explicit FakeAudioObject(std::u16string source) { texts[u"source"] = std::move(source); }

    HRESULT ReadFlag(const WCHAR* path, LONG* value) override {
        if (FAILED(flagFailure)) {
            return flagFailure;
        }
        const auto found = flags.find(path);
        *value = found != flags.end() ? found->second : 0;
        return found != flags.end() ? S_OK : S_FALSE;
    }
    HRESULT ReadText(const WCHAR* path, BSTR* text) override {
        const auto found = texts.find(path);
        if (found == texts.end()) {
            *text = nullptr;
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        *text = SysAllocString(found->second.c_str());
        return S_OK;
    }
    HRESULT SetText(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT Update(const WCHAR*, IUnknown*) override { return E_NOTIMPL; }

    std::map<std::u16string, std::u16string> texts;
    std::map<std::u16string, LONG> flags;
    HRESULT flagFailure = S_OK;
};

// A writer input pin connected with `major`, keeping every track name it is given.
class FakePin final : public ComObject<IPin, IJXTrackName> {
public:
    explicit FakePin(const GUID& major) : m_major(major) {}

    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override {
        *type = AM_MEDIA_TYPE{};
        type->majortype = m_major;
        return S_OK;
    }
    HRESULT QueryPinInfo(PIN_INFO*) override { return E_NOTIMPL; }
    HRESULT QueryDirection(PIN_DIRECTION* direction) override {
        *direction = PINDIR_INPUT;
        return S_OK;
    }
    HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
    HRESULT SetTrackName(const WCHAR* name) override {
        names.emplace_back(name);
        return S_OK;
    }

    std::vector<std::u16string> names;

private:
    GUID m_major;
};

// A file writer with the pins a test gives it and without the writer control.
class FakeFileWriter final : public ComObject<IBaseFilter> {
public:
    explicit FakeFileWriter(std::vector<ComPtr<FakePin>> pins) : pins(std::move(pins)) {}

    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Pause() override { return S_OK; }
    HRESULT Run(REFERENCE_TIME) override { return S_OK; }
    HRESULT GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
    HRESULT SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
    HRESULT GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
    HRESULT EnumPins(IEnumPins** out) override {
        std::vector<ComPtr<IPin>> listed(pins.begin(), pins.end());
        return haldor::com::ReferenceEnumerator<IEnumPins, IPin>::Create(std::move(listed), out);
    }
    HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
    HRESULT QueryFilterInfo(FILTER_INFO* info) override {
        *info = FILTER_INFO{};
        return S_OK;
    }

    std::vector<ComPtr<FakePin>> pins;
};

// The flag word of a live source.
using FakeFlags = haldor::testing::FlagWordObject<IJXFilterProp>;

// An engine graph whose named parts a test replaces: a part mapped to null is not found.
class PartSwapGraph final : public ComObject<IJXMediaGraph> {
public:
    PartSwapGraph(ComPtr<IJXMediaGraph> inner, std::map<std::u16string, ComPtr<IUnknown>> parts)
        : inner(std::move(inner)), m_parts(std::move(parts)) {}

    HRESULT GetInt(const WCHAR* p, LONG* v) override { return inner->GetInt(p, v); }
    HRESULT SetInt(const WCHAR* p, LONG v) override { return inner->SetInt(p, v); }
    HRESULT GetInt64(const WCHAR* p, LONGLONG* v) override { return inner->GetInt64(p, v); }
    HRESULT SetInt64(const WCHAR* p, LONGLONG v) override { return inner->SetInt64(p, v); }
    HRESULT GetText(const WCHAR* p, BSTR* t) override { return inner->GetText(p, t); }
    HRESULT SetText(const WCHAR* p, const WCHAR* t) override { return inner->SetText(p, t); }
    HRESULT GetPair(const WCHAR* p, LONG* a, LONG* b) override { return inner->GetPair(p, a, b); }
    HRESULT Load(const WCHAR* c) override { return inner->Load(c); }
    HRESULT Build(const WCHAR* c) override { return inner->Build(c); }
    HRESULT ReloadConfiguration(const WCHAR* c) override { return inner->ReloadConfiguration(c); }
    HRESULT GetVideoStreamCount(LONG* c) override { return inner->GetVideoStreamCount(c); }
    HRESULT GetAudioStreamCount(LONG* c) override { return inner->GetAudioStreamCount(c); }
    HRESULT GetStream(LONG i, AM_MEDIA_TYPE** t) override { return inner->GetStream(i, t); }
    HRESULT GetOutputStreamCount(LONG* c) override { return inner->GetOutputStreamCount(c); }
    HRESULT GetOutputStream(LONG i, IPin** p) override { return inner->GetOutputStream(i, p); }
    HRESULT GetDuration(LONGLONG* d) override { return inner->GetDuration(d); }
    HRESULT FindPart(const WCHAR* name, LONG flags, IUnknown** part) override {
        const auto swapped = m_parts.find(name);
        if (swapped == m_parts.end()) {
            return inner->FindPart(name, flags, part);
        }
        *part = swapped->second.Get();
        if (*part == nullptr) {
            return VFW_E_NOT_FOUND;
        }
        (*part)->AddRef();
        return S_OK;
    }
    HRESULT AttachObject(const WCHAR* n, LONG f, IUnknown* o) override {
        return inner->AttachObject(n, f, o);
    }
    HRESULT GetNextEvent(LONG* c, LONG_PTR* a, LONG_PTR* b, DWORD t) override {
        return inner->GetNextEvent(c, a, b, t);
    }
    HRESULT GetEventHandle(HANDLE* h) override { return inner->GetEventHandle(h); }
    HRESULT ShowFilterProperties(const WCHAR* p, HWND w, LONG f) override {
        return inner->ShowFilterProperties(p, w, f);
    }

    ComPtr<IJXMediaGraph> inner;

private:
    std::map<std::u16string, ComPtr<IUnknown>> m_parts;
};

CString TextOf(IJXMediaGraph& graph, const WCHAR* path) {
    BSTR text = nullptr;
    if (FAILED(graph.GetTextProperty(path, &text))) {
        return u"(none)";
    }
    CString value(text, static_cast<int>(SysStringLen(text)));
    SysFreeString(text);
    return value;
}

// ---- The fixture: a dialog with scenes, the media-graph engine and a manual clock. ----

constexpr ULONGLONG kClockStart = 500000;

class WriterGraphTest : public EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        RegisterDirectShowClasses();
        InstallCompressors(1);
        dialog.m_settings.m_soundDeviceConfigurations = {u"<audio wasapi=\"default\"/>", u"", u""};
    }
    void TearDown() override {
        media_graph_testing::FilterJournal().Clear();
        ResetDeviceCatalogue();
        EngineMessagesTest::TearDown();
    }

    // The system's audio compressors: a GSM one, and a PCM one with this ACM id.
    static void InstallCompressors(ULONG pcmAcmId) {
        ResetDeviceCatalogue();
        DeviceEntry gsm;
        gsm.category = CLSID_AudioCompressorCategory;
        gsm.displayName = u"@device:cm:{33D9A761-90C8-11D0-BD43-00A0C911CE86}\\gsm";
        DeviceEntry pcm = gsm;
        pcm.displayName = u"@device:cm:{33D9A761-90C8-11D0-BD43-00A0C911CE86}\\pcm";
        CatalogueBuilder()
            .Device(gsm)
            .Property(u"FriendlyName", u"GSM 6.10")
            .Property(u"AcmId", 49u)
            .Device(pcm)
            .Property(u"FriendlyName", u"PCM")
            .Property(u"AcmId", pcmAcmId)
            .Install();
    }

    OutputEntry Entry(const std::u16string& channelXml) {
        OutputEntry entry;
        const ChannelReadResult read = ReadChannelDescription(channelXml.c_str(), entry.channel);
        EXPECT_EQ(read.hr, S_OK);
        entry.channelName = entry.channel.name;
        entry.channelXml = channelXml.c_str();
        entry.writerSource = ComPtr<IUnknown>(static_cast<ICounter*>(new CounterObject()));
        entry.writer.sequenceNumber = 5;
        return entry;
    }

    HRESULT Build(OutputEntry& entry) { return dialog.BuildWriterGraph(entry, entry.writer); }

    // From now on every graph the dialog makes answers these parts in place of its own.
    std::vector<ComPtr<PartSwapGraph>>& SwapParts(
        std::map<std::u16string, ComPtr<IUnknown>> parts) {
        auto made = std::make_shared<std::vector<ComPtr<PartSwapGraph>>>();
        m_swapped = made;
        RegisterComClass(CLSID_JXMediaGraph, [parts, made](IUnknown*, REFIID riid, void** out) {
            ComPtr<IJXMediaGraph> inner;
            HRESULT hr = CoCreateInstance(CLSID_JXMediaGraphFileB, nullptr, CLSCTX_ALL,
                                          uuidof<IJXMediaGraph>(),
                                          reinterpret_cast<void**>(inner.GetAddressOf()));
            if (FAILED(hr)) {
                return hr;
            }
            ComPtr<PartSwapGraph> graph(new PartSwapGraph(inner, parts));
            made->push_back(graph);
            return graph->QueryInterface(riid, out);
        });
        return *made;
    }

    static std::vector<std::string> Attached(IJXMediaGraph* graph) {
        return Calls(graph, "AttachObject");
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // What the host-made filters were configured with, in order: "<filter> <text>".
    static std::vector<std::string> Configured() {
        std::vector<std::string> configured;
        for (const JournalEntry& entry :
             media_graph_testing::FilterJournal().EntriesOf("Configure")) {
            configured.push_back(entry.object + " " + entry.arguments);
        }
        return configured;
    }

    haldor::ManualClock clock{kClockStart};

private:
    std::shared_ptr<std::vector<ComPtr<PartSwapGraph>>> m_swapped;
};

constexpr const char16_t* kRtmpChannelWithTitle =
    u"<channel name=\"live\" rtmpUrl=\"rtmp://host/app\" streamName=\"SECRETKEY\">"
    u"<meta><title>Show</title></meta></channel>";

TEST_F(WriterGraphTest, RtmpStreamWritesAsAFileTargetWithTheWriterCallback) {
    OutputEntry entry = Entry(kRtmpChannelWithTitle);
    ASSERT_EQ(Build(entry), S_OK);
    IJXMediaGraph* graph = entry.writer.writerGraph.Get();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(entry.writer.targetType, u"file");
    EXPECT_EQ(TextOf(*graph, u"target\\type"), u"file");
    EXPECT_EQ(TextOf(*graph, u"target\\filetype"), u"flash\\rtmp");
    EXPECT_EQ(TextOf(*graph, u"params\\event\\instdata"), u"5");
    const std::vector<std::string> attached = Attached(graph);
    EXPECT_TRUE(Has(attached, "Splitter:Source"));
    EXPECT_TRUE(Has(attached, "EffectUnk:JXFrameRateConv (detached)"));
    EXPECT_FALSE(Has(attached, "Splitter:SourceAudioGraph"));  // the input mix does not run
    EXPECT_TRUE(entry.writer.trackGraphs.empty());
    EXPECT_EQ(entry.writer.startTime, 0u);

    auto* callback = static_cast<CZorvicStreamingWriterCB*>(entry.writer.writerCallback.Get());
    ASSERT_NE(callback, nullptr);
    EXPECT_EQ(callback->ChannelName(), u"live");
    EXPECT_EQ(&callback->EventQueue(), &dialog.m_appEventQueue);
    EXPECT_EQ(Calls(graph, "SetCallback"), std::vector<std::string>{"object"});
    EXPECT_EQ(Calls(graph, "SetExtraMetadata").size(), 1u);

    // Nothing of the build reached a page or the log: the stream key stays in the graph.
    for (const std::u16string& script : page.Scripts()) {
        EXPECT_EQ(script.find(u"SECRETKEY"), std::u16string::npos);
    }
}

TEST_F(WriterGraphTest, FileWriterStartsInTheChannelsRunState) {
    const struct {
        const char16_t* run;
        const WCHAR* state;
    } cases[] = {{u"1", u"running"}, {u"2", u"paused"}, {u"0", u"stopped"}};
    for (const auto& c : cases) {
        OutputEntry entry = Entry(u"<channel name=\"rec\" file=\"C:\\rec.flv\" run=\"" +
                                  std::u16string(c.run) + u"\"/>");
        ASSERT_EQ(Build(entry), S_OK);
        EXPECT_EQ(TextOf(*entry.writer.writerGraph.Get(), u"state\\state"), c.state)
            << Narrow(c.run);
    }
}

TEST_F(WriterGraphTest, EveryOutputButASilentReplayTakesTheMixedSound) {
    const CString streamChannel = u"<channel name=\"s\" file=\"C:\\s.flv\"/>";
    const CString silentReplay = u"<channel name=\"r\" filetype=\"replay\"/>";
    const CString soundReplay =
        u"<channel name=\"r\" filetype=\"replay\"><configuration><audio enable=\"1\"/>"
        u"</configuration></channel>";

    // The audio engine's final mix, whatever the input mix graph does.
    ComPtr<FakeAudioObject> finalMix(new FakeAudioObject(u"mix"));
    dialog.m_finalMix = finalMix;
    dialog.m_settings.m_experimental.audioengine = 1;
    for (const auto& [channel, expected] :
         {std::pair{streamChannel, true}, {silentReplay, false}, {soundReplay, true}}) {
        OutputEntry entry = Entry(channel.str());
        ASSERT_EQ(Build(entry), S_OK) << Narrow(channel);
        EXPECT_EQ(Has(Attached(entry.writer.writerGraph.Get()), "Splitter:SourceAudioGraph"),
                  expected)
            << Narrow(channel);
    }

    // Without the engine, the input mix graph while it runs.
    dialog.m_settings.m_experimental.audioengine = 0;
    ComPtr<IJXMediaGraph> inputMix = NewMediaGraph();
    const ComPtr<IUnknown> mixSource(static_cast<ICounter*>(new CounterObject()));
    ASSERT_EQ(inputMix->AttachObject(u"Splitter:Source", 0, mixSource.Get()), S_OK);
    ASSERT_EQ(inputMix->BuildFromConfiguration(
                  u"<configure><source type=\"graphsplitter\"/><target type=\"custom\"/>"
                  u"</configure>"),
              S_OK);
    dialog.m_microphoneGraph = inputMix;
    for (const auto& [state, expected] : {std::pair{u"paused", false}, {u"running", true}}) {
        ASSERT_EQ(inputMix->SetTextProperty(u"state\\state", state), S_OK);
        OutputEntry entry = Entry(streamChannel.str());
        ASSERT_EQ(Build(entry), S_OK);
        EXPECT_EQ(Has(Attached(entry.writer.writerGraph.Get()), "Splitter:SourceAudioGraph"),
                  expected)
            << Narrow(state);
    }
    inputMix->SetTextProperty(u"state\\state", u"stopped");
    dialog.m_microphoneGraph.Reset();
}

TEST_F(WriterGraphTest, ReplayRendersDelayedWithItsScheduleAndRunsAtOnce) {
    for (const bool dx11Renderer : {true, false}) {
        dialog.m_featureWord = dx11Renderer ? kOptionDx11Render : 0;
        media_graph_testing::FilterJournal().Clear();
        OutputEntry entry = Entry(
            u"<channel name=\"replay1\" filetype=\"replay\" replaytime=\"\"><configuration>"
            u"<graphcontrol log=\"0\"/><audio sounddev=\"1\"/></configuration></channel>");
        ASSERT_EQ(Build(entry), S_OK);
        IJXMediaGraph* graph = entry.writer.writerGraph.Get();
        EXPECT_EQ(entry.writer.targetType, u"replay");
        // The replay's graph control in place of the channel's own.
        EXPECT_EQ(TextOf(*graph, u"graphcontrol\\denyall"), u"0");
        EXPECT_EQ(TextOf(*graph, u"graphcontrol\\log"), u"(none)");
        EXPECT_EQ(TextOf(*graph, u"target\\video\\rendprior"), dx11Renderer ? u"DX11R" : u"DX11S");
        // Sound device 1 has no text: the first one plays.
        EXPECT_EQ(TextOf(*graph, u"target\\audio\\wasapi"), u"default");

        EXPECT_EQ(entry.writer.delay, 0);
        EXPECT_EQ(entry.writer.scheduleEnabled, 1);
        EXPECT_EQ(Configured(), (std::vector<std::string>{
                                    "JXStreamDelay <configuration enable=\"1\" delay=\"0\" />",
                                    "JXStreamDelay <configuration enable=\"1\" delay=\"0\" />",
                                    "ZorvicStreamSchedule <configuration enable=\"1\" />",
                                    "ZorvicStreamSchedule <configuration enable=\"1\" />"}));
        const std::vector<std::string> attached = Attached(graph);
        for (const char* name :
             {"Render:VMR9Allocator", "EffectUnk:JXStreamDelayVideo",
              "EffectUnk:JXStreamDelayAudio", "EffectUnk:ZorvicStreamScheduleVideo",
              "EffectUnk:ZorvicStreamScheduleAudio", "EffectUnk:PCMForZorvicStreamScheduleAudio"}) {
            EXPECT_TRUE(Has(attached, name)) << name;
        }
        EXPECT_FALSE(Has(attached, "Splitter:SourceAudioGraph"));

        // Heard only through its viewers, and running from the start.
        EXPECT_TRUE(Has(Calls(graph, "SetInt"), "target\\audio\\volume=0"));
        EXPECT_EQ(TextOf(*graph, u"state\\state"), u"running");
        EXPECT_EQ(entry.writer.startTime, kClockStart);
        EXPECT_FALSE(entry.writer.writerCallback);
        EXPECT_TRUE(entry.writer.renderVideoObject);
        EXPECT_EQ(entry.writer.renderVideoObjectId.Left(5), u"obj-{");
    }
}
TEST_F(WriterGraphTest, ReplayTimeIsTheDelayAndADeviceRendererPlaysLate) {
    OutputEntry replay =
        Entry(u"<channel name=\"r\" filetype=\"replay\" replaytime=\"50000000\"/>");
    ASSERT_EQ(Build(replay), S_OK);
    EXPECT_EQ(replay.writer.delay, 50000000);

    media_graph_testing::FilterJournal().Clear();
    OutputEntry device =
        Entry(u"<channel name=\"d\" filetype=\"renderdev\" file=\"@device:sw:x\"/>");
    // The build's own result is the engine's to give: its stand-in asks a device renderer for
    // the video object only a replay has. The filters are made and attached before it.
    Build(device);
    EXPECT_EQ(device.writer.targetType, u"renderdev");
    EXPECT_EQ(device.writer.delay, 0);  // only a replay keeps its delay
    EXPECT_EQ(device.writer.scheduleEnabled, 0);
    EXPECT_EQ(Configured(), (std::vector<std::string>{
                                "JXStreamDelay <configuration enable=\"1\" delay=\"1000000\" />",
                                "JXStreamDelay <configuration enable=\"1\" delay=\"1000000\" />"}));
    const std::vector<std::string> attached = Attached(device.writer.writerGraph.Get());
    EXPECT_TRUE(Has(attached, "EffectUnk:JXStreamDelayVideo"));
    EXPECT_TRUE(Has(attached, "EffectUnk:JXStreamDelayAudio"));
    EXPECT_FALSE(Has(attached, "Render:VMR9Allocator"));
}

TEST_F(WriterGraphTest, ReplayWithoutThePcmCompressorFailsBeforeTheBuild) {
    InstallCompressors(2);  // a PCM compressor, but not the one the schedule filter takes
    OutputEntry entry = Entry(u"<channel name=\"r\" filetype=\"replay\"/>");
    EXPECT_EQ(Build(entry), VFW_E_NOT_FOUND);
    ASSERT_TRUE(entry.writer.writerGraph);  // left for the caller to release
    EXPECT_TRUE(Calls(entry.writer.writerGraph.Get(), "Build").empty());
    EXPECT_EQ(entry.writer.scheduleEnabled, 0);
    EXPECT_EQ(entry.writer.startTime, 0u);
}

TEST_F(WriterGraphTest, ANonFileWriterThatCannotRunFailsTheStart) {
    media_graph_testing::FailGraphOperation(CLSID_JXMediaGraph, "Run", E_FAIL);
    OutputEntry entry = Entry(u"<channel name=\"r\" filetype=\"replay\"/>");
    EXPECT_EQ(Build(entry), E_FAIL);
    EXPECT_EQ(entry.writer.startTime, 0u);
}

TEST_F(WriterGraphTest, OwnEncoderGraphIsMarkedOnTheLiveSource) {
    for (const INT built : {1, 0}) {
        ComPtr<FakeFlags> flags(new FakeFlags());
        SwapParts({{u"Live:VideoSource", ComPtr<IUnknown>(flags.Get())}});
        OutputEntry entry = Entry(u"<channel name=\"rec\" file=\"C:\\a.flv\"/>");
        entry.encoderGraphBuilt = built;
        ASSERT_EQ(Build(entry), S_OK);
        EXPECT_EQ(flags->flags, built != 0 ? 0x80000000000ULL : 0u);
    }
}

TEST_F(WriterGraphTest, FileTargetWithoutFileWriterFailsWithTheFindResult) {
    SwapParts({{u"FileWriter", nullptr}});
    OutputEntry entry = Entry(u"<channel name=\"rec\" file=\"C:\\a.flv\"/>");
    EXPECT_EQ(Build(entry), VFW_E_NOT_FOUND);
    EXPECT_TRUE(entry.writer.writerGraph);
    EXPECT_FALSE(entry.writer.writerCallback);
}

TEST_F(WriterGraphTest, FileWriterWithoutTheWriterControlRecordsWithoutCallback) {
    ComPtr<FakePin> audio(new FakePin(MEDIATYPE_Audio));
    ComPtr<FakeFileWriter> writer(
        new FakeFileWriter({ComPtr<FakePin>(new FakePin(MEDIATYPE_Video)), audio,
                            ComPtr<FakePin>(new FakePin(GUID_NULL))}));
    SwapParts({{u"FileWriter", ComPtr<IUnknown>(static_cast<IBaseFilter*>(writer.Get()))}});
    OutputEntry entry =
        Entry(u"<channel name=\"rec\" file=\"C:\\a.flv\"><meta><title>x</title></meta></channel>");
    EXPECT_EQ(Build(entry), S_OK);
    EXPECT_FALSE(entry.writer.writerCallback);
    // The main mix is the writer's first named track.
    EXPECT_EQ(audio->names, std::vector<std::u16string>{u"Mixed Audio"});
}

TEST_F(WriterGraphTest, MultitrackWithTheAudioEngineNamesEverySlot) {
    dialog.m_settings.m_experimental.audioengine = 1;
    dialog.m_settings.m_experimental.multitrackrec = 1;
    dialog.m_settings.m_activeAppAudioTracking = 1;
    ComPtr<FakeAudioObject> speakers(new FakeAudioObject(u"default"));
    ComPtr<FakeAudioObject> microphone(new FakeAudioObject(u"default:1"));
    ComPtr<FakeAudioObject> monitorOnly(new FakeAudioObject(u"default:1"));
    monitorOnly->flags[u"custom\\track"] = 0;
    ComPtr<FakeAudioObject> application(new FakeAudioObject(u"pid:77"));
    ComPtr<FakeAudioObject> finalMix(new FakeAudioObject(u"mix"));
    dialog.m_audioObjects = {
        {u"a-speakers", speakers}, {u"b-monitor", monitorOnly}, {u"c-microphone", microphone}};
    dialog.m_applicationAudioInput = application;
    dialog.m_finalMix = finalMix;

    ComPtr<FakePin> audio(new FakePin(MEDIATYPE_Audio));
    ComPtr<FakeFileWriter> fileWriter(
        new FakeFileWriter({ComPtr<FakePin>(new FakePin(MEDIATYPE_Video)), audio,
                            ComPtr<FakePin>(new FakePin(GUID_NULL))}));
    std::vector<ComPtr<PartSwapGraph>>& graphs =
        SwapParts({{u"FileWriter", ComPtr<IUnknown>(static_cast<IBaseFilter*>(fileWriter.Get()))}});

    OutputEntry entry = Entry(
        u"<channel name=\"rec\" filetype=\"mp4\" file=\"C:\\rec.mp4\"><configuration>"
        u"<audio multitrack=\"2\" bitrate=\"96000\"/></configuration></channel>");
    ASSERT_EQ(Build(entry), S_OK);
    EXPECT_EQ(audio->names, (std::vector<std::u16string>{u"Mixed Audio", u"Audio Playback #0",
                                                         u"Audio Input #0", u"Application Audio",
                                                         u"Mixed Audio (Duplicate Fix for WMP)"}));

    // Four slots, each a graph of its own after the writer's, handing its source to the writer.
    ASSERT_EQ(entry.writer.trackGraphs.size(), 4u);
    ASSERT_EQ(graphs.size(), 5u);
    const IUnknown* sources[] = {speakers.Get(), microphone.Get(), application.Get(),
                                 finalMix.Get()};
    for (std::size_t slot = 0; slot < 4; ++slot) {
        PartSwapGraph* track = graphs[slot + 1].Get();
        EXPECT_EQ(entry.writer.trackGraphs[slot].Get(), static_cast<IJXMediaGraph*>(track));
        const std::vector<std::string> attached = Attached(track->inner.Get());
        EXPECT_TRUE(Has(attached, "Render:CustomA")) << slot;
        EXPECT_TRUE(Has(attached, "Splitter:SourceAudioGraph")) << slot;
        EXPECT_EQ(TextOf(*track, u"target\\type"), u"custom");
        EXPECT_EQ(TextOf(*track, u"audiocompressor\\params\\bitrate"), u"96000");
        IUnknown* source = nullptr;
        ASSERT_EQ(track->FindPart(u"Splitter:SourceAudioGraph", 0, &source), S_OK);
        EXPECT_EQ(source, sources[slot]) << slot;
        source->Release();
    }
}

TEST_F(WriterGraphTest, TheSourcesMixIsATrackWhenTheEngineModeAsksForIt) {
    dialog.m_settings.m_experimental.multitrackrec = 1;
    ComPtr<FakeAudioObject> speakers(new FakeAudioObject(u"default"));
    ComPtr<FakeAudioObject> sourcesMixObject(new FakeAudioObject(u"default"));
    dialog.m_audioObjects = {{u"speakers", speakers}};
    HRESULT made = S_OK;
    dialog.m_audioSourcesMix =
        ComPtr<CZorvicAudioEngineSourcesMix>(new CZorvicAudioEngineSourcesMix(&made));
    ASSERT_EQ(made, S_OK);
    dialog.m_audioSourcesMix->m_mixObject = sourcesMixObject;

    ComPtr<FakePin> audio(new FakePin(MEDIATYPE_Audio));
    ComPtr<FakeFileWriter> fileWriter(
        new FakeFileWriter({ComPtr<FakePin>(new FakePin(MEDIATYPE_Video)), audio,
                            ComPtr<FakePin>(new FakePin(GUID_NULL))}));
    SwapParts({{u"FileWriter", ComPtr<IUnknown>(static_cast<IBaseFilter*>(fileWriter.Get()))}});
    const struct {
        DWORD mode;
        std::vector<std::u16string> names;
    } cases[] = {
        {3, {u"Mixed Audio", u"Audio Playback #0", u"Audio Playback #1"}},
        {1, {u"Mixed Audio", u"Audio Playback #0"}},
    };
    for (const auto& c : cases) {
        dialog.m_settings.m_experimental.audioengine = c.mode;
        audio->names.clear();
        OutputEntry entry = Entry(
            u"<channel name=\"rec\" file=\"C:\\rec.flv\"><configuration><audio multitrack=\"1\"/>"
            u"</configuration></channel>");
        ASSERT_EQ(Build(entry), S_OK);
        EXPECT_EQ(entry.writer.trackGraphs.size(), c.names.size() - 1) << c.mode;
        EXPECT_EQ(audio->names, c.names) << c.mode;
    }
    dialog.m_audioObjects.clear();
    dialog.m_audioSourcesMix.Reset();
}

TEST_F(WriterGraphTest, MultitrackWithoutTheEngineTakesTheTrackGraphsAndTheirNames) {
    dialog.m_settings.m_experimental.multitrackrec = 1;
    dialog.m_settings.m_activeAppAudioTracking = 1;
    const auto named = [](const WCHAR* name) {
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        graph->SetTextProperty(u"custom\\name", name);
        return graph;
    };
    dialog.m_audioTrackGraphs = {named(u"Desk mic"), nullptr, named(u"Speakers")};
    dialog.m_applicationTrackGraph = named(u"Game");
    dialog.m_microphoneGraph = named(u"the input mix");

    ComPtr<FakePin> audio(new FakePin(MEDIATYPE_Audio));
    ComPtr<FakeFileWriter> fileWriter(
        new FakeFileWriter({ComPtr<FakePin>(new FakePin(MEDIATYPE_Video)), audio,
                            ComPtr<FakePin>(new FakePin(GUID_NULL))}));
    SwapParts({{u"FileWriter", ComPtr<IUnknown>(static_cast<IBaseFilter*>(fileWriter.Get()))}});

    for (const auto& [multitrack, slots] : {std::pair{u"2", 5u}, {u"1", 4u}}) {
        audio->names.clear();
        OutputEntry entry = Entry(
            u"<channel name=\"rec\" file=\"C:\\rec.flv\"><configuration><audio multitrack=\"" +
            std::u16string(multitrack) + u"\"/></configuration></channel>");
        ASSERT_EQ(Build(entry), S_OK);
        ASSERT_EQ(entry.writer.trackGraphs.size(), slots);
        EXPECT_FALSE(entry.writer.trackGraphs[1]);  // its source is gone: the slot stays empty
        std::vector<std::u16string> expected{u"Mixed Audio", u"Desk mic", u"Speakers", u"Game"};
        if (slots == 5u) {
            expected.push_back(u"Mixed Audio (Duplicate Fix for WMP)");
        }
        EXPECT_EQ(audio->names, expected);
    }
    dialog.m_audioTrackGraphs.clear();
    dialog.m_applicationTrackGraph.Reset();
    dialog.m_microphoneGraph.Reset();
}

TEST_F(WriterGraphTest, TracksNeedMultitrackRecordingAndAChannelThatAsksForThem) {
    dialog.m_audioTrackGraphs = {NewMediaGraph()};
    const struct {
        DWORD setting;
        const char16_t* multitrack;
        std::size_t slots;
    } cases[] = {{1, u"1", 1}, {0, u"1", 0}, {1, u"0", 0}};
    for (const auto& c : cases) {
        dialog.m_settings.m_experimental.multitrackrec = c.setting;
        OutputEntry entry = Entry(
            u"<channel name=\"rec\" file=\"C:\\rec.flv\"><configuration><audio multitrack=\"" +
            std::u16string(c.multitrack) + u"\"/></configuration></channel>");
        ASSERT_EQ(Build(entry), S_OK);
        EXPECT_EQ(entry.writer.trackGraphs.size(), c.slots);
    }
    // A replay never records tracks.
    dialog.m_settings.m_experimental.multitrackrec = 1;
    OutputEntry replay = Entry(
        u"<channel name=\"r\" filetype=\"replay\"><configuration><audio multitrack=\"1\"/>"
        u"</configuration></channel>");
    ASSERT_EQ(Build(replay), S_OK);
    EXPECT_TRUE(replay.writer.trackGraphs.empty());
    dialog.m_audioTrackGraphs.clear();
}

TEST_F(WriterGraphTest, AnAudioObjectThatCannotSayWhetherItIsATrackFailsTheStart) {
    dialog.m_settings.m_experimental.audioengine = 1;
    dialog.m_settings.m_experimental.multitrackrec = 1;
    ComPtr<FakeAudioObject> broken(new FakeAudioObject(u"default"));
    broken->flagFailure = E_ACCESSDENIED;
    dialog.m_audioObjects = {{u"a", broken}};
    OutputEntry entry = Entry(
        u"<channel name=\"rec\" file=\"C:\\rec.flv\"><configuration><audio multitrack=\"1\"/>"
        u"</configuration></channel>");
    EXPECT_EQ(Build(entry), E_ACCESSDENIED);
    EXPECT_FALSE(entry.writer.writerCallback);
    dialog.m_audioObjects.clear();
}

TEST(FileWriterTrackName, NamesThePinBeforeTheLastWhenItCarriesAudio) {
    const GUID video = MEDIATYPE_Video;
    const GUID audio = MEDIATYPE_Audio;
    const struct {
        std::vector<GUID> pins;
        int named;  // the pin that takes the name, -1 for none
    } cases[] = {
        {{video, audio}, -1},  // no input beyond the two a writer starts with
        {{video, audio, GUID_NULL}, 1},
        {{video, audio, audio, GUID_NULL}, 2},   // the newest audio input
        {{video, audio, video, GUID_NULL}, -1},  // the newest input is no sound
        {{}, -1},
    };
    for (const auto& c : cases) {
        std::vector<ComPtr<FakePin>> pins;
        for (const GUID& major : c.pins) {
            pins.push_back(ComPtr<FakePin>(new FakePin(major)));
        }
        ComPtr<FakeFileWriter> writer(new FakeFileWriter(pins));
        NameNewestAudioInput(*writer.Get(), u"Track");
        for (std::size_t index = 0; index < pins.size(); ++index) {
            EXPECT_EQ(pins[index]->names.size(), static_cast<int>(index) == c.named ? 1u : 0u)
                << "pins " << c.pins.size() << ", pin " << index;
        }
    }
}

TEST(FileWriterTrackName, ManyPinsAreWalkedOnlyUpToTheWritersLimit) {
    std::vector<ComPtr<FakePin>> pins;
    for (int index = 0; index < 2000; ++index) {
        pins.push_back(ComPtr<FakePin>(new FakePin(MEDIATYPE_Audio)));
    }
    ComPtr<FakeFileWriter> writer(new FakeFileWriter(pins));
    NameNewestAudioInput(*writer.Get(), u"Track");
    EXPECT_EQ(pins[510]->names.size(), 1u);  // the one before the 512th
    EXPECT_TRUE(pins[1998]->names.empty());
}
}  // namespace
