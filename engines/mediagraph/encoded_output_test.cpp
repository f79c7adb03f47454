// Recordings the writer really encodes: the graphs are configured as the host configures an
// output's writer (and encoder) graph, run on the manual clock, and what they leave is read
// back with ffprobe. Five seconds of media take a fraction of that in wall time, since the
// clock only moves when the test moves it.
#include <atomic>
#include <mutex>

#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/composition_test_support.h"
#include "engines/mediagraph/encoded_output_test_support.h"
#include "engines/mediagraph/multi_writer_callback.h"
#include "engines/mediagraph/stream_encoders.h"

namespace haldor::mediagraph::testing {
namespace {

class EncodedOutput : public EncodedOutputTest {};

// The host's side of a writer's reports: each notification as a line.
class RecordingCallback final : public ComObject<IJXMultiWriterCB> {
public:
    void OnWriterState(LONG) override {}
    LONGLONG AdjustTimestamp(LONG, LONGLONG timestamp) override { return timestamp; }
    LONG AdjustFlags(LONG, LONG flags) override { return flags; }
    void OnStreamEnd(LONG) override {}
    void OnFlush() override {}
    HRESULT OnCommandReceived(const WCHAR* name, const WCHAR*) override {
        return Note("command " + Utf16ToUtf8(name));
    }
    HRESULT OnStreamEvent(const WCHAR*, const WCHAR* category, const WCHAR* event,
                          const WCHAR*) override {
        return Note("stream " + Utf16ToUtf8(category) + " " + Utf16ToUtf8(event));
    }
    HRESULT OnNewFile(const WCHAR* file, LONG flags, LONGLONG duration) override {
        newFileDuration = duration;
        return Note("file " + Utf16ToUtf8(file) + " " + std::to_string(flags));
    }
    HRESULT OnDiskWriteFailure(ULONG code) override {
        return Note("failure " + std::to_string(code));
    }

    std::vector<std::string> Notes() {
        std::lock_guard lock(m_lock);
        return m_notes;
    }
    std::atomic<LONGLONG> newFileDuration{-1};

private:
    HRESULT Note(std::string note) {
        std::lock_guard lock(m_lock);
        m_notes.push_back(std::move(note));
        return S_OK;
    }
    std::mutex m_lock;
    std::vector<std::string> m_notes;
};

struct Container {
    const char* name;
    const char16_t* fileType;
    const char* file;
};

TEST_F(EncodedOutput, FiveSecondsRecordedAsMp4AndFlvHoldOneH264AndOneAacStream) {
    for (const Container& container :
         {Container{"mp4", u"unk\\mp4", "five.mp4"}, Container{"flv", u"flash\\flv", "five.flv"}}) {
        SCOPED_TRACE(container.name);
        const std::string path = PathOf(container.file);
        ComPtr<IJXMediaGraph> graph =
            WriterGraph(container.fileType, Utf8ToUtf16(path) + u"\\\\vid:libx264ext");
        RunAndRecord(graph.Get(), kThirtyFrames, 5000);
        ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
        EXPECT_EQ(Hooks(graph.Get()).WriterCounters()->droppedFrames, 0);
        graph.Reset();
        ExpectRecording(ProbeMedia(path), kProgramWidth, kProgramHeight, "30/1", 5.0);
    }
}

// A writer takes its picture on every tick of its graph and repeats it for the frame periods
// the tick passed: the pictures of one composition under one serial are converted once for
// all of them. A bitmap's pictures name no serial, so each is converted.
TEST_F(EncodedOutput, PicturesOfOneCompositionAreConvertedOnceForTheFramesThatRepeatThem) {
    ComPtr<IRenderObject> composition =
        CompositionShowing(*engine.Get(), u"program", kProgramWidth, kProgramHeight);
    ASSERT_TRUE(composition);
    struct Case {
        const char* name;
        IRenderObject* source;
        bool shared;
    };
    for (const Case& c :
         {Case{"bitmap", program.Get(), false}, Case{"composition", composition.Get(), true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(std::string(c.name) + ".mp4");
        ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path), c.source);
        const std::uint64_t before = ConvertedPictureCount();
        RunAndRecord(graph.Get(), kThirtyFrames, 1000);
        ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
        const LONGLONG written = Hooks(graph.Get()).WriterCounters()->videoFrames;
        const auto conversions = static_cast<LONGLONG>(ConvertedPictureCount() - before);
        ASSERT_GE(written, 30);
        if (c.shared) {
            EXPECT_LT(conversions, written);
            EXPECT_GT(conversions, 0);
        } else {
            EXPECT_EQ(conversions, written);
        }
        graph.Reset();
        ExpectRecording(ProbeMedia(path), kProgramWidth, kProgramHeight, "30/1", 1.0);
    }
}

// A recording at more frames a second than its graph's stream (30) takes a picture on each of
// its own periods: a program that changes with every frame is recorded with every change.
TEST_F(EncodedOutput, ARecordingFasterThanItsGraphTakesAPictureForEachOfItsFrames) {
    constexpr REFERENCE_TIME kSixtyFrames = 166667;
    constexpr LONGLONG kUnitsPerMs = 10000;
    constexpr LONGLONG kFrames = 24;
    const auto show = [this](BYTE level) {
        const std::vector<BYTE> pixels(static_cast<std::size_t>(kProgramWidth) * kProgramHeight * 4,
                                       level);
        return program->Update(
            u"<object id=\"program\" type=\"bitmap\"><bitmapinfoheader "
            u"biWidth=\"320\" biHeight=\"-180\" biBitCount=\"32\" />"
            u"</object>",
            pixels.data());
    };
    // White on even frames, black on odd ones.
    const auto levelOf = [](LONGLONG frame) { return static_cast<BYTE>(frame % 2 == 0 ? 255 : 0); };
    const std::string path = PathOf("sixty.mp4");
    ComPtr<IJXMediaGraph> graph =
        WriterGraph(u"unk\\mp4", Utf8ToUtf16(path), nullptr, kSixtyFrames);
    media_graph_testing::MediaGraphHooks hooks =
        *media_graph_testing::MediaGraphHooks::Of(graph.Get());
    const RecordingStart start = RecordingStartOf(graph.Get(), kSixtyFrames);
    ASSERT_EQ(show(levelOf(0)), S_OK);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    for (LONGLONG frame = 0; frame <= kFrames; ++frame) {
        if (frame > 0) {
            ASSERT_EQ(show(levelOf(frame)), S_OK);
        }
        // To the start of the frame's period: the worker takes its picture there.
        const REFERENCE_TIME due = (start.firstPeriod + frame) * kSixtyFrames;
        const LONGLONG ahead = due - GraphTimeOf(graph.Get());
        if (ahead > 0) {
            ManualClock::Advance(static_cast<ULONGLONG>((ahead + kUnitsPerMs - 1) / kUnitsPerMs));
        }
        const auto offered = [&] { return PicturesOffered(graph.Get()) - start.offered; };
        ASSERT_TRUE(WaitUntil([&] {
            return ManualClock::PendingWaitCount() > 0 && hooks.WriterIdle() &&
                   offered() == frame + 1;
        })) << offered()
            << " pictures offered by frame " << frame;
    }
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    EXPECT_EQ(hooks.WriterCounters()->droppedFrames, 0);
    graph.Reset();

    const std::vector<RgbPicture> pictures = DecodePictures(path, PathOf("sixty.rgb"), 60, 4, 4);
    ASSERT_GE(pictures.size(), static_cast<std::size_t>(kFrames));
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(kFrames); ++frame) {
        const int brightness = pictures[frame][0];
        EXPECT_EQ(brightness > 128, levelOf(static_cast<LONGLONG>(frame)) == 255)
            << "picture " << frame << " has brightness " << brightness;
    }
}

TEST_F(EncodedOutput, StoppingFinishesTheFileAndRunningAgainRecordsTheNewTarget) {
    const std::string first = PathOf("first.mp4");
    const std::string second = PathOf("second.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(first));
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return Hooks(graph.Get()).WriterIdle(); }));
    // Finished while the graph lives: the index (moov) is written on the stop.
    ExpectRecording(ProbeMedia(first), kProgramWidth, kProgramHeight, "30/1", 1.0);

    // The host moves a stopped recording to a new file, then runs it again.
    ASSERT_EQ(graph->SetText(u"target\\file", Utf8ToUtf16(second).c_str()), S_OK);
    RunAndRecord(graph.Get(), kThirtyFrames, 2000);
    graph.Reset();
    ExpectRecording(ProbeMedia(second), kProgramWidth, kProgramHeight, "30/1", 2.0);
    ExpectRecording(ProbeMedia(first), kProgramWidth, kProgramHeight, "30/1", 1.0);
}

TEST_F(EncodedOutput, ANewTargetWhileRecordingFinishesTheFileAndGoesOnInTheNewOne) {
    const std::string first = PathOf("before.flv");
    const std::string second = PathOf("after.flv");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"flash\\flv", Utf8ToUtf16(first));
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    // What the host does for a new file without a run state: the graph keeps running.
    ASSERT_EQ(graph->SetText(u"target\\file", Utf8ToUtf16(second).c_str()), S_OK);
    ASSERT_TRUE(
        RecordFor(graph.Get(), kThirtyFrames, RecordingStartOf(graph.Get(), kThirtyFrames), 2000));
    graph.Reset();
    ExpectRecording(ProbeMedia(first), kProgramWidth, kProgramHeight, "30/1", 1.0);
    ExpectRecording(ProbeMedia(second), kProgramWidth, kProgramHeight, "30/1", 2.0);
    EXPECT_NEAR(static_cast<double>(DecodedVideoFrames(first)), 30.0, 3.0);
    EXPECT_NEAR(static_cast<double>(DecodedVideoFrames(second)), 60.0, 3.0);
}

TEST_F(EncodedOutput, AStopAndRunBeforeTheWorkerLooksRestartsTheRecordingOnItsTarget) {
    const std::string path = PathOf("restarted.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path));
    RunAndRecord(graph.Get(), kThirtyFrames, 2000);
    // The host's restart on the same file: no clock step between the two, so the worker sees
    // both at once.
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_TRUE(
        RecordFor(graph.Get(), kThirtyFrames, RecordingStartOf(graph.Get(), kThirtyFrames), 1000));
    graph.Reset();
    // The file was begun again: it holds what came after the restart.
    ExpectRecording(ProbeMedia(path), kProgramWidth, kProgramHeight, "30/1", 1.0);
    EXPECT_NEAR(static_cast<double>(DecodedVideoFrames(path)), 30.0, 3.0);
}

TEST_F(EncodedOutput, TheWriterTellsItsCallbackOfEachFileItFinishes) {
    const std::string path = PathOf("told.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path));
    ComPtr<IUnknown> writer;
    ASSERT_EQ(graph->FindPart(u"FileWriter", 0, writer.GetAddressOf()), S_OK);
    ComPtr<IJXWriterControl> control;
    ASSERT_EQ(writer.As(&control), S_OK);
    ComPtr<RecordingCallback> callback(new RecordingCallback());
    ASSERT_EQ(control->SetCallback(static_cast<IJXMultiWriterCB*>(callback.Get())), S_OK);
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return !callback->Notes().empty(); }));
    EXPECT_EQ(callback->Notes(), std::vector<std::string>{"file " + path + " 1"});
    EXPECT_NEAR(static_cast<double>(callback->newFileDuration.load()), 10000000.0, 1000000.0);
}

TEST_F(EncodedOutput, APausedRecordingGoesOnInTheSameFileWhereItPaused) {
    const std::string path = PathOf("paused.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path));
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    ASSERT_EQ(graph->SetText(u"state\\state", u"paused"), S_OK);
    ManualClock::Advance(5000);
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    graph.Reset();
    ExpectRecording(ProbeMedia(path), kProgramWidth, kProgramHeight, "30/1", 2.0);
}

TEST_F(EncodedOutput, ReleasingARecordingGraphFinishesItsFile) {
    // What the host does at shutdown: it releases its outputs' graphs while they record.
    const std::string path = PathOf("released.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path));
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    graph.Reset();
    ExpectRecording(ProbeMedia(path), kProgramWidth, kProgramHeight, "30/1", 1.0);
}

TEST_F(EncodedOutput, AnFlvFileIsReadableWhileItIsStillBeingWritten) {
    // What a killed program leaves: everything written so far, without a trailer.
    const std::string path = PathOf("unfinished.flv");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"flash\\flv", Utf8ToUtf16(path));
    RunAndRecord(graph.Get(), kThirtyFrames, 2000);
    ProbedMedia media = ProbeMedia(path);
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_EQ(media.streams.size(), 2u) << media.output;
    EXPECT_EQ(media.streams[0].codecName, "h264");
    EXPECT_EQ(media.streams[1].codecName, "aac");
}

TEST_F(EncodedOutput, AWriterReadingAnEncoderGraphEncodesWithThatGraphsSettings) {
    // The encoder graph of an output that shares its encoder: 25 frames a second, and the codec
    // parameters the host composed from the channel.
    ComPtr<IJXVideoEncoder> encoder;
    ASSERT_EQ(CoCreateInstance(CLSID_JXVideoEncoder, nullptr, CLSCTX_ALL, uuidof<IJXVideoEncoder>(),
                               reinterpret_cast<void**>(encoder.GetAddressOf())),
              S_OK);
    ASSERT_EQ(encoder->SetCodecName(u"libx264ext"), S_OK);
    ASSERT_EQ(encoder->SetCodecParameters(u"ctx:b:300000&ctx:g:2&preset:ultrafast"), S_OK);
    ComPtr<IJXMediaGraph> encoderGraph = NewGraph();
    encoderGraph->AttachObject(u"Splitter:Source", 0, program.Get());
    encoderGraph->AttachObject(u"EffectUnk:JXFrameRateConv", 0, FrameRateConverter(400000).Get());
    encoderGraph->AttachObject(u"EffectUnk:VideoEncoder", 0, encoder.Get());
    ASSERT_EQ(encoderGraph->Build(
                  u"<configure><source type=\"graphsplitter\" /><target type=\"graphsplitter\" />"
                  u"<videostream native=\"0\" nodec=\"1\"><params copysample=\"1\" "
                  u"nonblocking=\"1\" srcbuffers=\"8\" /><effect id=\"JXFrameRateConv\" />"
                  u"<effect id=\"VideoEncoder\" /></videostream><audiostream native=\"1\">"
                  u"<params copysample=\"1\" /></audiostream><params><event /></params>"
                  u"<videocompressor><params /></videocompressor><audiocompressor><params />"
                  u"</audiocompressor></configure>"),
              S_OK);

    const std::string path = PathOf("shared.flv");
    ComPtr<IJXMediaGraph> writer = NewGraph();
    writer->AttachObject(u"Splitter:Source", 0, encoderGraph.Get());
    ASSERT_EQ(writer->Build(WriterConfiguration(u"flash\\flv", Utf8ToUtf16(path), true).c_str()),
              S_OK);
    RunAndRecord(writer.Get(), 400000, 2000);
    writer.Reset();
    encoderGraph.Reset();
    ExpectRecording(ProbeMedia(path), kProgramWidth, kProgramHeight, "25/1", 2.0);
}

TEST_F(EncodedOutput, KeyFramesComeAtTheKeyFrameRateAndWhenARecoveryFrameIsAskedFor) {
    const std::string path = PathOf("keys.flv");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"flash\\flv", Utf8ToUtf16(path));
    ComPtr<IUnknown> part;
    ASSERT_EQ(graph->FindPart(u"FileWriter", 0, part.GetAddressOf()), S_OK);
    ComPtr<IJXEncoderControl> control;
    ASSERT_EQ(part->QueryInterface(uuidof<IJXEncoderControl>(),
                                   reinterpret_cast<void**>(control.GetAddressOf())),
              S_OK);
    // The configuration's key-frame rate is 4 s (120 frames), counted from the last key frame.
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    ASSERT_EQ(control->RequestRecoveryFrame(2, 0), S_OK);
    RunAndRecord(graph.Get(), kThirtyFrames, 5000);
    graph.Reset();
    const std::vector<int> keyFrames = KeyFrames(path);
    ASSERT_EQ(keyFrames.size(), 3u) << ::testing::PrintToString(keyFrames);
    EXPECT_EQ(keyFrames[0], 0);
    // The next picture after the request, at 1 s.
    EXPECT_EQ(keyFrames[1], 31);
    EXPECT_EQ(keyFrames[2], 31 + 120);
}

// A file whose folder is not there is known before anything is written: the graph is not built.
TEST_F(EncodedOutput, AFileInAMissingFolderFailsTheBuild) {
    ComPtr<IJXMediaGraph> graph = NewGraph();
    graph->AttachObject(u"Splitter:Source", 0, program.Get());
    EXPECT_EQ(
        graph->Build(
            WriterConfiguration(u"unk\\mp4", Utf8ToUtf16(PathOf("none/x.mp4")), false).c_str()),
        HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    // A file beside the test's own files builds.
    ComPtr<IJXMediaGraph> beside = NewGraph();
    beside->AttachObject(u"Splitter:Source", 0, program.Get());
    EXPECT_EQ(beside->Build(
                  WriterConfiguration(u"unk\\mp4", Utf8ToUtf16(PathOf("x.mp4")), false).c_str()),
              S_OK);
}

TEST_F(EncodedOutput, ATargetTheWriterCannotMakeGivesTheEventsTheHostReads) {
    struct Case {
        const char* name;
        const char16_t* fileType;
        std::u16string target;
        LONG code;
        HRESULT result;
    };
    const std::u16string file = Utf8ToUtf16(PathOf("x.mp4"));
    const Case cases[] = {
        {"video codec", u"unk\\mp4", file + u"\\\\vid:mpeg2video", 6, kUnsupportedVideoCodec},
        {"audio codec", u"unk\\mp4", file + u"\\\\aud:opus", 6, kUnsupportedAudioCodec},
        {"unknown container", u"unk\\nosuchformat", file, EC_ERRORABORT, E_INVALIDARG},
        {"no destination", u"flash\\rtmp", u"rtmp://nomaster", EC_ERRORABORT, E_INVALIDARG},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        ComPtr<IJXMediaGraph> graph = WriterGraph(bad.fileType, bad.target);
        ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
        std::optional<GraphEvent> event = NextEvent(graph.Get());
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->code, bad.code);
        EXPECT_EQ(event->param1, static_cast<LONG_PTR>(bad.result));
        // The graph goes on running; it just writes nothing.
        ManualClock::Advance(500);
        ASSERT_TRUE(WaitUntil([&] { return Hooks(graph.Get()).WriterIdle(); }));
        EXPECT_EQ(Hooks(graph.Get()).WriterCounters()->videoFrames, 0);
        EXPECT_TRUE(Drain(graph.Get()).empty());
    }
}

}  // namespace
}  // namespace haldor::mediagraph::testing
