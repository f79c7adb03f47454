// The render thread on the real clock, driving the program view; the engine stand-in composes in
// software and scales the view down to its preview window:
//  - a 1920 x 1080 scene of twenty 640 x 360 picture items that overlap across the canvas,
//    - as fast as it can (a frame period of 100 ns, so every frame is late): frames a second. The
//      benchmark's own thread sleeps on a condition until the frames are counted, so the render
//      thread is the only busy one; cpu_share (process CPU time over wall time) near 1 shows it.
//    - at 30 frames a second: the share of one core the process uses, and how far from its
//      intended moment, 100 ms before its due time, each frame is handed to the engine (mean,
//      p99 and max of the absolute deviation, in ms).
//  - an idle program: a 1280 x 720 scene of three items at the sample show's places and scale
//    (640 x 360 pictures enlarged or reduced into them) at 30 frames a second, as a user leaves it
//    between shows: the share of one core and the heap allocations per frame, the allocator
//    fresh (argument 0) or as an output leaves it (argument 1: a large block freed, which moves
//    glibc's mmap threshold so that picture-sized blocks come from the heap afterwards).
//  - the same program recording it (argument 2): an MP4 output of the program at its size,
//    encoded for real. The core share then holds the encoder's; the allocations per frame
//    count the whole process, the encoding and muxing libraries' own among them (encode_bench
//    reports those alone, for the same picture size and rate).
//  - a 1080p60 recording of the twenty-picture scene with its pictures moving every frame, for
//    30 s at the channel's default preset: the frames due in that time, the frames the file
//    holds, the frames the writer reports dropped, the processor time of a frame and the
//    writers' BGRA to YUV conversions a frame; and the same with a stream of the same picture
//    format beside the recording (RecordingAndStream1080p60), whose writer shares the
//    recording's conversion. Run them as the program runs on a two-core machine:
//    taskset -c 0,1 render_thread_bench --benchmark_filter=Recording
// Run it on a quiet machine: the figures are real times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "bench/allocation_counter.h"
#include "bench/timed_render_engine.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/stream_encoders.h"
#include "items/video_item.h"
#include "outputs/output_entry.h"
#include "platform/clock/clock.h"
#include "platform/files/file_replace.h"
#include "platform/mfc/cwnd.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"
#include "scenes/frame_pacing.h"
#include "scenes/presentation_file.h"
#include "scenes/render_view_test_support.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

using render_bench::FrameCall;
using render_bench::FrameCallLog;

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 360;

// The canvas and how many picture items it shows: at their own size in rows of `columns`,
// spread evenly from the top-left to the bottom-right corner so that neighbours overlap, or
// scaled into the given places (fractions of the canvas).
struct SceneLayout {
    int canvasWidth;
    int canvasHeight;
    int pictures;
    int columns;
    const RectF* places = nullptr;
};
constexpr SceneLayout kTwentyPicturesFullHd{1920, 1080, 20, 5};
// The sample show's first scene at its real scale: the backdrop over the whole canvas, the
// camera (a picture here) and the title across the bottom, each scaled as items draw.
constexpr RectF kSampleShowPlaces[] = {
    {0.0f, 0.0f, 1.0f, 1.0f}, {0.3f, 0.1f, 0.95f, 0.7f}, {0.05f, 0.75f, 0.95f, 0.9f}};
constexpr SceneLayout kSampleShow720p{1280, 720, 3, 1, kSampleShowPlaces};
constexpr LONG kPeriod60Fps = 166667;

// Frames composed after the switch before anything is measured, so that only steady ones count.
constexpr std::size_t kWarmUpFrames = 10;
constexpr std::size_t kFramesAsFastAsPossible = 120;
constexpr LONGLONG kPeriod30Fps = 333333;
constexpr std::size_t kFramesAt30Fps = 120;  // four seconds
// The idle program settles (its buffers and the allocator's free lists) for two seconds first.
constexpr std::size_t kIdleSettlingFrames = 60;
constexpr std::size_t kIdleFrames = 150;  // five seconds

// A folder of its own under the system's temporary folder, removed with its pictures.
class PictureFolder {
public:
    PictureFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("render_thread_bench_" + std::to_string(std::random_device()()))) {
        std::filesystem::create_directory(m_path);
    }
    ~PictureFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    std::u16string PathOf(const char* name) const { return Utf8ToUtf16((m_path / name).string()); }

    // A 640 x 360 opaque picture file, a diagonal gradient tinted by `index`; its path.
    std::u16string Write(int index) const {
        std::vector<BYTE> pixels;
        pixels.reserve(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 4);
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                pixels.push_back(static_cast<BYTE>(x + index * 12));
                pixels.push_back(static_cast<BYTE>(y + index * 40));
                pixels.push_back(static_cast<BYTE>((x + y) / 4));
                pixels.push_back(255);
            }
        }
        const std::vector<BYTE> file =
            picture_test_files::EncodeBmp(kPictureWidth, kPictureHeight, pixels, 32);
        const std::u16string path =
            Utf8ToUtf16((m_path / ("picture" + std::to_string(index) + ".bmp")).string());
        if (FAILED(haldor::files::ReplaceFileDurably(
                path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())))) {
            return {};
        }
        return path;
    }

private:
    std::filesystem::path m_path;
};

// A window for the dialog and one for the preview window's parent.
HWND CreatePlainWindow() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"RenderThreadBenchWindow";
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    return CreateWindowExW(0, u"RenderThreadBenchWindow", u"", WS_OVERLAPPEDWINDOW, 0, 0, 960, 540,
                           nullptr, nullptr, nullptr, nullptr);
}

// The main dialog as its initialisation leaves it, with one view whose preview window exists,
// the render thread running at `period` on the timed engine, and the view showing the scene of
// `layout`. `error` says what failed, when anything did.
class ProgramViewRig {
public:
    ProgramViewRig(FrameCallLog& log, LONGLONG period, const SceneLayout& layout)
        : m_layout(layout) {
        if (FAILED(render_bench::RegisterTimedRenderEngineClass(log))) {
            error = "the engine class was not registered";
            return;
        }
        RegisterPreviewDialogTemplates();
        // The engine as the program makes it: without the test journal.
        SetRenderEngineJournal(false);
        m_mainWindow = CreatePlainWindow();
        m_parent = CreatePlainWindow();
        dialog.m_settings.m_outputWidth = layout.canvasWidth;
        dialog.m_settings.m_outputHeight = layout.canvasHeight;
        dialog.m_settings.m_frameTime = period;
        dialog.m_renderFrameTime = period;
        dialog.m_settings.m_deviceOutputWatermark = 0;
        dialog.m_hWnd = m_mainWindow;

        m_view = &render_thread_testing::AddView(dialog);
        m_view->m_enabled = 1;
        if (dialog.presentation.InitialiseSceneList() != S_OK ||
            LoadPresentationFile(dialog.presentation, kBuiltInPresentation) != S_OK) {
            error = "the presentation was not loaded";
            return;
        }
        if (dialog.m_videoThread->InitRenderEngine(m_mainWindow) != S_OK) {
            error = "the render engine was not set up";
            return;
        }
        if (!m_view->m_videoDlg->Create(kVideoDlgTemplate, CWnd::FromHandle(m_parent))) {
            error = "the preview window was not made";
            return;
        }
        CVideoPlaceConfig& scene = *dialog.presentation.placements.front();
        for (int index = 0; index < layout.pictures; ++index) {
            if (!AddPicture(scene, index)) {
                error = "a picture item was not made";
                return;
            }
        }
        // A scene load marks the recordings under the outputs lock, which comes first.
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        m_view->m_currentSceneRef.number = 0;
        if (dialog.LoadSceneInView(0, 1, nullptr, 0) != S_OK) {
            error = "the scene was not shown";
        }
    }

    ~ProgramViewRig() {
        dialog.StopStream(nullptr);
        dialog.m_videoThread->Stop();
        if (m_view != nullptr && m_view->m_videoDlg->GetSafeHwnd() != nullptr) {
            m_view->m_videoDlg->DestroyWindow();
        }
        DestroyWindow(m_parent);
        CWnd::DeleteTempMap();
        haldor::ui::testing::PumpUntilIdle();
        dialog.presentation.placements.clear();
        dialog.presentation.internalScenes.clear();
        dialog.presentation.nestedScenes.clear();
        dialog.presentation.defaultScene.Reset();
        dialog.m_views.clear();
        dialog.m_videoThread->m_shaders = {};
        dialog.m_videoThread->m_clock.Reset();
        dialog.m_videoThread->m_engine.Reset();
        DestroyWindow(m_mainWindow);
    }

    ProgramViewRig(const ProgramViewRig&) = delete;
    ProgramViewRig& operator=(const ProgramViewRig&) = delete;

    // Records the program at its size and frame rate into an MP4 file of the rig's folder.
    HRESULT StartRecording() {
        return StartOutput(u"rec", u"filetype=\"mp4\" file=\"" + RecordingPath() + u"\"");
    }

    // Streams the program at its size and frame rate, as the recording does, to a stream with no
    // server that keeps its FLV file in the rig's folder.
    HRESULT StartStreamToFile() {
        return StartOutput(u"stream",
                           u"rtmpUrl=\"rtmp://nomaster\" file=\"" + StreamPath() + u"\"");
    }

    std::u16string RecordingPath() const { return m_pictures.PathOf("rec.mp4"); }
    std::u16string StreamPath() const { return m_pictures.PathOf("stream.flv"); }

    // The output's writer, as its writer graph answers it; null when there is none.
    ComPtr<IJXWriterControl> Writer(const std::u16string& name) {
        const auto found = dialog.m_outputs.find(name.c_str());
        ComPtr<IUnknown> part;
        ComPtr<IJXWriterControl> writer;
        if (found == dialog.m_outputs.end() || !found->second.writer.writerGraph ||
            FAILED(found->second.writer.writerGraph->FindPart(u"FileWriter", 0,
                                                              part.GetAddressOf())) ||
            !part) {
            return writer;
        }
        part->QueryInterface(uuidof<IJXWriterControl>(),
                             reinterpret_cast<void**>(writer.GetAddressOf()));
        return writer;
    }

    // Moves every picture item sideways to `phase` (0 to 1) of its swing and pushes the new
    // placements to the engine, as a user dragging them would.
    void MovePictures(double phase) {
        CAutoLock lock(&dialog.m_renderLock);
        CVideoPlaceConfig& scene = *dialog.presentation.placements.front();
        const float shift = static_cast<float>(0.05 * std::sin(phase * 2 * 3.14159265358979));
        std::size_t index = 0;
        for (const ComPtr<CVideoItem>& item : scene.items) {
            if (index >= m_homes.size()) {
                break;
            }
            RectF place = m_homes[index++];
            place.left += shift;
            place.right += shift;
            item->GetPosRect() = place;
            item->UpdateRender();
        }
    }

    CHaldorDlg dialog;
    const char* error = nullptr;

private:
    // Starts output `name` of the program at its size and frame rate, to the channel's target.
    HRESULT StartOutput(std::u16string_view name, const std::u16string& target) {
        HRESULT hr = RegisterMediaGraphClasses();
        if (FAILED(hr)) {
            return hr;
        }
        SetMediaGraphWriterOutput(MediaGraphWriterOutput::Encoded);
        const std::u16string channel =
            u"<channel name=\"" + std::u16string(name) + u"\" " + target +
            u"><configuration><video width=\"" + Utf8ToUtf16(std::to_string(m_layout.canvasWidth)) +
            u"\" height=\"" + Utf8ToUtf16(std::to_string(m_layout.canvasHeight)) +
            u"\" frametime=\"" + Utf8ToUtf16(std::to_string(dialog.m_settings.m_frameTime)) +
            u"\" bitrate=\"2500000\" /><audio bitrate=\"128000\" /></configuration></channel>";
        return dialog.StartStream(channel.c_str());
    }

    // Picture `index` as an item in its place of the layout.
    bool AddPicture(CVideoPlaceConfig& scene, int index) {
        const std::u16string path = m_pictures.Write(index);
        ComPtr<CVideoItem> item;
        if (path.empty() || CreateVideoItem(item) != S_OK) {
            return false;
        }
        scene.items.push_back(item);
        item->SetSceneConfig(&scene);
        if (m_layout.places != nullptr) {
            item->GetPosRect() = m_layout.places[index];
            m_homes.push_back(item->GetPosRect().Get());
            item->source->SetSourceText(path.c_str(), SOURCE_KIND_PICTURE);
            return true;
        }
        const int rows = (m_layout.pictures + m_layout.columns - 1) / m_layout.columns;
        const int stepX =
            (m_layout.canvasWidth - kPictureWidth) / std::max(m_layout.columns - 1, 1);
        const int stepY = (m_layout.canvasHeight - kPictureHeight) / std::max(rows - 1, 1);
        const auto width = static_cast<float>(m_layout.canvasWidth);
        const auto height = static_cast<float>(m_layout.canvasHeight);
        const float left = static_cast<float>(index % m_layout.columns * stepX) / width;
        const float top = static_cast<float>(index / m_layout.columns * stepY) / height;
        item->GetPosRect() = RectF{left, top, left + static_cast<float>(kPictureWidth) / width,
                                   top + static_cast<float>(kPictureHeight) / height};
        m_homes.push_back(item->GetPosRect().Get());
        item->source->SetSourceText(path.c_str(), SOURCE_KIND_PICTURE);
        return true;
    }

    SceneLayout m_layout;
    PictureFolder m_pictures;
    std::vector<RectF> m_homes;  // where each picture item was placed
    HWND m_mainWindow = nullptr;
    HWND m_parent = nullptr;
    CHaldorView* m_view = nullptr;
};

// Real and process CPU time from one moment on.
class Stopwatch {
public:
    Stopwatch() : m_wall(std::chrono::steady_clock::now()), m_cpu(std::clock()) {}
    double WallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
    }
    double CpuSeconds() const { return static_cast<double>(std::clock() - m_cpu) / CLOCKS_PER_SEC; }

private:
    std::chrono::steady_clock::time_point m_wall;
    std::clock_t m_cpu;
};

double Milliseconds(REFERENCE_TIME time) {
    return static_cast<double>(time) / kReferenceTimePerMillisecond;
}

// Both benchmarks rely on the render thread's due times and the log's call times sharing one
// clock.
bool ClocksAgree() {
    const double platform = static_cast<double>(GetTickCount64());
    const double real = Milliseconds(render_bench::RealMonotonicTime());
    return std::abs(platform - real) <= 2;
}

// Lets the rig compose its warm-up frames with the scene shown, then starts the log afresh.
bool WarmUp(benchmark::State& state, FrameCallLog& log, const ProgramViewRig& rig) {
    if (rig.error != nullptr) {
        state.SkipWithError(rig.error);
        return false;
    }
    if (!ClocksAgree()) {
        state.SkipWithError("the platform clock is not the steady clock");
        return false;
    }
    // The thread ran before the scene was shown; those frames do not count.
    log.Restart();
    log.WaitForCalls(kWarmUpFrames);
    log.Restart();
    return true;
}

void RenderThreadAsFastAsItCan(benchmark::State& state) {
    FrameCallLog log(kFramesAsFastAsPossible + 1);
    ProgramViewRig rig(log, 1, kTwentyPicturesFullHd);
    for (auto _ : state) {
        if (!WarmUp(state, log, rig)) {
            return;
        }
        const Stopwatch stopwatch;
        log.WaitForCalls(kFramesAsFastAsPossible + 1);
        const double cpu = stopwatch.CpuSeconds();
        const double wall = stopwatch.WallSeconds();
        // From the first call to the last: exactly that many frames, whenever the wait ended.
        const std::vector<FrameCall> calls = log.Calls();
        const double seconds = Milliseconds(calls.back().called - calls.front().called) / 1000;
        state.SetIterationTime(seconds);
        state.counters["frames_per_second"] = kFramesAsFastAsPossible / seconds;
        state.counters["cpu_share"] = cpu / wall;
    }
}

// Absolute deviations, in ms, of each call from the moment the pacing rule intends: the due
// time less the compose-ahead limit.
std::vector<double> Deviations(const std::vector<FrameCall>& calls) {
    std::vector<double> deviations;
    deviations.reserve(calls.size());
    for (const FrameCall& call : calls) {
        deviations.push_back(std::abs(Milliseconds(call.called - (call.due - kComposeAheadLimit))));
    }
    return deviations;
}

void RenderThreadAt30FramesASecond(benchmark::State& state) {
    FrameCallLog log(kFramesAt30Fps);
    ProgramViewRig rig(log, kPeriod30Fps, kTwentyPicturesFullHd);
    for (auto _ : state) {
        if (!WarmUp(state, log, rig)) {
            return;
        }
        const Stopwatch stopwatch;
        log.WaitForCalls(kFramesAt30Fps);
        const double cpu = stopwatch.CpuSeconds();
        const double wall = stopwatch.WallSeconds();
        state.SetIterationTime(wall);

        std::vector<double> deviations = Deviations(log.Calls());
        std::sort(deviations.begin(), deviations.end());
        double sum = 0;
        for (double deviation : deviations) {
            sum += deviation;
        }
        // Nearest rank: the smallest deviation at least 99 % of the frames stay within.
        const std::size_t p99 = (deviations.size() * 99 + 99) / 100 - 1;
        state.counters["core_share"] = cpu / wall;
        state.counters["jitter_mean_ms"] = sum / static_cast<double>(deviations.size());
        state.counters["jitter_p99_ms"] = deviations[p99];
        state.counters["jitter_max_ms"] = deviations.back();
    }
}

// What an output leaves in the allocator: a block above the mmap threshold, freed, raises the
// threshold to its size (and the trim threshold to twice that).
void LeaveAllocatorAsAnOutputDoes() {
    constexpr std::size_t kEncoderSizedBlock = 16 << 20;
    void* block = std::malloc(kEncoderSizedBlock);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// What the program does besides composing, in IdleRenderThreadAt720p30's argument.
enum ProgramActivity : int64_t { kIdleFresh = 0, kIdleAfterOutput = 1, kRecording = 2 };

void IdleRenderThreadAt720p30(benchmark::State& state) {
    if (!allocation_counter::Counts()) {
        state.SkipWithError("this build does not count allocations");
        return;
    }
    if (state.range(0) == kIdleAfterOutput) {
        LeaveAllocatorAsAnOutputDoes();
    }
    FrameCallLog log(kIdleSettlingFrames + kIdleFrames);
    ProgramViewRig rig(log, kPeriod30Fps, kSampleShow720p);
    if (rig.error == nullptr && state.range(0) == kRecording && FAILED(rig.StartRecording())) {
        state.SkipWithError("the recording did not start");
        return;
    }
    for (auto _ : state) {
        if (!WarmUp(state, log, rig)) {
            return;
        }
        log.WaitForCalls(kIdleSettlingFrames);
        const std::uint64_t allocationsBefore = allocation_counter::Allocations();
        const Stopwatch stopwatch;
        log.WaitForCalls(kIdleSettlingFrames + kIdleFrames);
        const double cpu = stopwatch.CpuSeconds();
        const double wall = stopwatch.WallSeconds();
        const std::uint64_t allocations = allocation_counter::Allocations() - allocationsBefore;
        state.SetIterationTime(wall);
        state.counters["core_share"] = cpu / wall;
        state.counters["allocations_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(kIdleFrames);
    }
}

constexpr std::size_t kRecordedFrames = 30 * 60;  // 30 s at 60 frames a second

// The video frames a media file holds; -1 when it cannot be read.
long long VideoFramesIn(const std::u16string& path) {
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, Utf16ToUtf8(path).c_str(), nullptr, nullptr) < 0) {
        return -1;
    }
    long long frames = -1;
    const int video = avformat_find_stream_info(file, nullptr) >= 0
                          ? av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    AVPacket* packet = av_packet_alloc();
    if (video >= 0 && packet != nullptr) {
        frames = 0;
        while (av_read_frame(file, packet) >= 0) {
            frames += packet->stream_index == video ? 1 : 0;
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    avformat_close_input(&file);
    return frames;
}

// The number the writer's stream statistics give for `name` ("dropped"); -1 when none.
long long StreamStat(IJXWriterControl& writer, std::string_view name) {
    BSTR text = nullptr;
    if (FAILED(writer.GetStreamStats(&text, u"")) || text == nullptr) {
        return -1;
    }
    const std::string stats = Utf16ToUtf8(std::u16string(text));
    SysFreeString(text);
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = stats.find(key);
    return at == std::string::npos ? -1 : std::atoll(stats.c_str() + at + key.size());
}

// The video frames of the finished recording: its file is readable once the writer has
// finished it, on its own thread after the output stopped. -1 when that takes too long.
long long FramesOfFinishedRecording(const std::u16string& path) {
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const long long frames = VideoFramesIn(path);
        if (frames >= 0) {
            return frames;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

// The outputs a 1080p60 benchmark runs: the recording alone, or with a stream of the same
// picture format beside it.
enum RecordedOutputs : int64_t { kRecordingOnly = 0, kRecordingAndStream = 1 };

// Records the moving scene at 1080p60 for 30 s with the outputs of `outputs`, and gives the
// recording's figures (and the stream's frames and drops beside it).
void Record1080p60(benchmark::State& state, RecordedOutputs outputs) {
    FrameCallLog log(kRecordedFrames + 1);
    ProgramViewRig rig(log, kPeriod60Fps, kTwentyPicturesFullHd);
    for (auto _ : state) {
        if (!WarmUp(state, log, rig)) {
            return;
        }
        const Stopwatch stopwatch;
        const std::uint64_t conversionsBefore = haldor::mediagraph::ConvertedPictureCount();
        if (FAILED(rig.StartRecording()) ||
            (outputs == kRecordingAndStream && FAILED(rig.StartStreamToFile()))) {
            state.SkipWithError("an output did not start");
            return;
        }
        ComPtr<IJXWriterControl> writer = rig.Writer(u"rec");
        ComPtr<IJXWriterControl> streamWriter;
        if (outputs == kRecordingAndStream) {
            streamWriter = rig.Writer(u"stream");
        }
        if (!writer || (outputs == kRecordingAndStream && !streamWriter)) {
            state.SkipWithError("an output has no writer");
            return;
        }
        log.Restart();
        for (std::size_t frame = 1; frame <= kRecordedFrames; ++frame) {
            log.WaitForCalls(frame);
            rig.MovePictures(static_cast<double>(frame % 120) / 120);
        }
        const long long dropped = StreamStat(*writer, "dropped");
        const long long streamDropped = streamWriter ? StreamStat(*streamWriter, "dropped") : 0;
        LONGLONG videoBytes = 0;
        LONGLONG audioBytes = 0;
        LONGLONG outputBytes = 0;
        writer->GetRecordingStats(&videoBytes, &audioBytes, &outputBytes);
        const double wall = stopwatch.WallSeconds();
        const double cpu = stopwatch.CpuSeconds();
        const std::uint64_t conversions =
            haldor::mediagraph::ConvertedPictureCount() - conversionsBefore;
        writer.Reset();
        streamWriter.Reset();
        rig.dialog.StopStream(nullptr);
        state.SetIterationTime(wall);
        // Due: every frame period from the start of the output to its stop.
        const double due = std::floor(wall * 60);
        const double written = static_cast<double>(FramesOfFinishedRecording(rig.RecordingPath()));
        const double streamWritten =
            outputs == kRecordingAndStream
                ? static_cast<double>(FramesOfFinishedRecording(rig.StreamPath()))
                : 0;
        state.counters["frames_due"] = due;
        state.counters["frames_written"] = written;
        state.counters["frames_dropped"] = static_cast<double>(dropped);
        if (outputs == kRecordingAndStream) {
            state.counters["stream_frames_written"] = streamWritten;
            state.counters["stream_frames_dropped"] = static_cast<double>(streamDropped);
        }
        state.counters["video_kbit_s"] = static_cast<double>(videoBytes) * 8 / 1000 / wall;
        state.counters["cores"] = cpu / wall;
        // What each frame costs the process, composition, grab, conversion and encoding
        // together: two idle cores give 33 ms a frame at 60 frames a second.
        state.counters["cpu_ms_per_frame"] = cpu * 1000 / due;
        // The writers' BGRA to YUV conversions for each frame due, and for each picture the
        // outputs' files hold (a picture one output dropped costs no conversion).
        state.counters["conversions_per_frame"] = static_cast<double>(conversions) / due;
        state.counters["conversions_per_picture_written"] =
            static_cast<double>(conversions) / (written + streamWritten);
    }
}

void Recording1080p60(benchmark::State& state) {
    Record1080p60(state, kRecordingOnly);
}

void RecordingAndStream1080p60(benchmark::State& state) {
    Record1080p60(state, kRecordingAndStream);
}

BENCHMARK(RenderThreadAsFastAsItCan)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RenderThreadAt30FramesASecond)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleRenderThreadAt720p30)
    ->ArgName("activity")
    ->Arg(kIdleFresh)
    ->Arg(kIdleAfterOutput)
    ->Arg(kRecording)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Recording1080p60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(RecordingAndStream1080p60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
