// The file writer's encoder recording a 1280 x 720 program at 30 frames a second (and a 1920 x
// 1080 one at 60) into an MP4:
// ten seconds of pictures (a moving gradient, so that every frame has work in it) and of sound,
// with libx264's veryfast preset. The figures to watch are realtime_factor (media seconds per
// wall second; above 1 keeps up with a live program) and cpu_cores (the cores it kept busy).
// The argument is the encoder's thread count: 2 stands for a two-core machine, 0 lets the
// encoder take every core. allocations_per_frame counts the heap allocations of the encoding and
// muxing libraries per picture (with its share of sound): what a recording costs the allocator
// beyond the program's own buffers; cpu_ms_per_frame the processor time each picture costs,
// conversion and encoding (what two idle cores allow: 2 × 1000 / 60 = 33 ms a frame at 60).
// A recording and a stream of one 1080p60 program, sharing each picture's conversion or not.
// The conversion of one 1080p picture to the encoder's 4:2:0 alone, as recordings do it, and
// through libswscale (the yardstick: what they did before), in ms per picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/realtime_counters.h"
#include "engines/mediagraph/bgra_to_i420.h"
#include "engines/mediagraph/encoded_writer_backend.h"
#include "engines/mediagraph/shared_conversion.h"
#include "engines/mediagraph/stream_encoders.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

using haldor::mediagraph::AudioSamples;
using haldor::mediagraph::ConversionHold;
using haldor::mediagraph::ConvertedPictureCount;
using haldor::mediagraph::CreateEncodedWriterBackend;
using haldor::mediagraph::EncodingSettings;
using haldor::mediagraph::HoldConversionOf;
using haldor::mediagraph::MediaFormat;
using haldor::mediagraph::OutputTarget;
using haldor::mediagraph::VideoPicture;

constexpr LONG kSampleRate = 48000;

// A program's picture size and frame rate, and how many distinct pictures its ten seconds cycle
// through.
struct ProgramFormat {
    LONG width;
    LONG height;
    REFERENCE_TIME frameTime;
    int distinctPictures;
};
constexpr ProgramFormat k720p30{1280, 720, 333333, 60};
constexpr ProgramFormat k1080p60{1920, 1080, 166667, 24};

std::vector<std::vector<BYTE>> MovingGradient(const ProgramFormat& program) {
    const LONG width = program.width;
    const LONG height = program.height;
    std::vector<std::vector<BYTE>> pictures(static_cast<std::size_t>(program.distinctPictures));
    for (int index = 0; index < program.distinctPictures; ++index) {
        std::vector<BYTE>& pixels = pictures[static_cast<std::size_t>(index)];
        pixels.resize(static_cast<std::size_t>(width) * height * 4);
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                BYTE* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                pixel[0] = static_cast<BYTE>(x + index * 4);
                pixel[1] = static_cast<BYTE>(y + index * 2);
                pixel[2] = static_cast<BYTE>((x ^ y) + index);
                pixel[3] = 0xFF;
            }
        }
    }
    return pictures;
}

void EncodeTenSeconds(benchmark::State& state, const ProgramFormat& program) {
    const std::vector<std::vector<BYTE>> pictures = MovingGradient(program);
    const int frames = static_cast<int>(10 * 10000000 / program.frameTime);
    const LONG samplesPerFrame =
        static_cast<LONG>(static_cast<LONGLONG>(kSampleRate) * program.frameTime / 10000000);
    const std::vector<float> sound(static_cast<std::size_t>(samplesPerFrame) * 2, 0.0f);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "haldor_encode_bench.mp4";
    OutputTarget target;
    target.container = "mp4";
    target.file = file.string();
    EncodingSettings encoding;
    encoding.videoBitrate = 2500000;
    encoding.audioBitrate = 128000;
    encoding.keyFrameSeconds = 2;
    if (state.range(0) > 0) {
        encoding.contextOptions.emplace_back("threads", std::to_string(state.range(0)));
    }
    MediaFormat format;
    format.width = program.width;
    format.height = program.height;
    format.frameTime = program.frameTime;
    format.sampleRate = kSampleRate;

    haldor::bench::RealtimeCounters counters;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        auto backend = CreateEncodedWriterBackend();
        counters.Start();
        if (FAILED(backend->Open(target, encoding, format))) {
            state.SkipWithError("the recording did not open");
            return;
        }
        const std::uint64_t allocationsBefore = allocation_counter::Allocations();
        for (int frame = 0; frame < frames; ++frame) {
            const REFERENCE_TIME time = frame * program.frameTime;
            const std::vector<BYTE>& pixels = pictures[frame % pictures.size()];
            backend->WriteVideo(
                {pixels.data(), program.width, program.height, program.width * 4, time});
            backend->WriteAudio({sound.data(), samplesPerFrame, time});
        }
        allocations += allocation_counter::Allocations() - allocationsBefore;
        backend->Close();
        counters.Stop();
    }
    std::filesystem::remove(file);
    counters.Report(state,
                    static_cast<double>(frames) * static_cast<double>(program.frameTime) / 1e7);
    counters.ReportCpuPerItem(state, "cpu_ms_per_frame", frames);
    if (allocation_counter::Counts()) {
        state.counters["allocations_per_frame"] =
            static_cast<double>(allocations) /
            (static_cast<double>(frames) * static_cast<double>(state.iterations()));
    }
}

void BM_EncodeTenSecondsOf720p30(benchmark::State& state) {
    EncodeTenSeconds(state, k720p30);
}
BENCHMARK(BM_EncodeTenSecondsOf720p30)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

// What the encoder alone allows a 1080p60 recording on two cores (run it under taskset -c 0,1
// to keep it there).
void BM_EncodeTenSecondsOf1080p60(benchmark::State& state) {
    EncodeTenSeconds(state, k1080p60);
}
BENCHMARK(BM_EncodeTenSecondsOf1080p60)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// A recording and a stream of the same 1080p60 program, two seconds each, written frame by frame
// as their writers' threads would: with the argument 1 each picture comes with the hold on its
// shared conversion each writer's queue would have, so the two convert it once; with 0 each
// writer converts on its own. conversions_per_frame counts the conversions, cpu_ms_per_frame the
// processor time of a frame of both outputs.
void BM_EncodeARecordingAndAStreamOf1080p60(benchmark::State& state) {
    constexpr int kFrames = 120;
    // Far above the serials of the pictures a render engine names.
    constexpr std::uint64_t kFirstSerial = std::uint64_t{1} << 62;
    const bool shared = state.range(0) != 0;
    const std::vector<std::vector<BYTE>> pictures = MovingGradient(k1080p60);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    OutputTarget recordingTarget;
    recordingTarget.container = "mp4";
    recordingTarget.file = (folder / "haldor_encode_bench_recording.mp4").string();
    OutputTarget streamTarget;
    streamTarget.container = "flv";
    streamTarget.file = (folder / "haldor_encode_bench_stream.flv").string();
    EncodingSettings encoding;
    encoding.videoBitrate = 2500000;
    encoding.keyFrameSeconds = 2;
    encoding.contextOptions.emplace_back("threads", "2");
    MediaFormat format;
    format.width = k1080p60.width;
    format.height = k1080p60.height;
    format.frameTime = k1080p60.frameTime;

    haldor::bench::RealtimeCounters counters;
    std::uint64_t conversions = 0;
    for (auto _ : state) {
        auto recording = CreateEncodedWriterBackend();
        auto stream = CreateEncodedWriterBackend();
        if (FAILED(recording->Open(recordingTarget, encoding, format)) ||
            FAILED(stream->Open(streamTarget, encoding, format))) {
            state.SkipWithError("an output did not open");
            return;
        }
        counters.Start();
        const std::uint64_t conversionsBefore = ConvertedPictureCount();
        for (int frame = 0; frame < kFrames; ++frame) {
            const std::vector<BYTE>& pixels = pictures[frame % pictures.size()];
            ConversionHold recordingHold;
            if (shared) {
                recordingHold = HoldConversionOf(kFirstSerial + static_cast<std::uint64_t>(frame));
            }
            const ConversionHold streamHold = recordingHold;
            const REFERENCE_TIME time = frame * k1080p60.frameTime;
            recording->WriteVideo({pixels.data(), k1080p60.width, k1080p60.height,
                                   k1080p60.width * 4, time, recordingHold.Get()});
            stream->WriteVideo({pixels.data(), k1080p60.width, k1080p60.height, k1080p60.width * 4,
                                time, streamHold.Get()});
        }
        recording->Close();
        stream->Close();
        conversions += ConvertedPictureCount() - conversionsBefore;
        counters.Stop();
    }
    std::filesystem::remove(recordingTarget.file);
    std::filesystem::remove(streamTarget.file);
    counters.ReportCpuPerItem(state, "cpu_ms_per_frame", kFrames);
    state.counters["conversions_per_frame"] =
        static_cast<double>(conversions) /
        (static_cast<double>(kFrames) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EncodeARecordingAndAStreamOf1080p60)
    ->ArgName("shared")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// The encoder's frame for a 1080p picture, as a recording keeps it.
struct EncoderFrame {
    EncoderFrame() {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = k1080p60.width;
        frame->height = k1080p60.height;
        ok = av_frame_get_buffer(frame, 0) == 0;
    }
    ~EncoderFrame() { av_frame_free(&frame); }
    EncoderFrame(const EncoderFrame&) = delete;
    EncoderFrame& operator=(const EncoderFrame&) = delete;

    AVFrame* frame = av_frame_alloc();
    bool ok = false;
};

void BM_ConvertA1080pPicture(benchmark::State& state) {
    const std::vector<std::vector<BYTE>> pictures = MovingGradient(k1080p60);
    EncoderFrame out;
    if (!out.ok) {
        state.SkipWithError("no frame");
        return;
    }
    std::size_t index = 0;
    for (auto _ : state) {
        haldor::mediagraph::ConvertBgraToI420(
            pictures[index++ % pictures.size()].data(), k1080p60.width * 4, k1080p60.width,
            k1080p60.height,
            {out.frame->data[0], out.frame->linesize[0], out.frame->data[1], out.frame->linesize[1],
             out.frame->data[2], out.frame->linesize[2]});
        benchmark::DoNotOptimize(out.frame->data[0][0]);
    }
}
BENCHMARK(BM_ConvertA1080pPicture)->Unit(benchmark::kMillisecond);

void BM_ConvertA1080pPictureWithSwscale(benchmark::State& state) {
    const std::vector<std::vector<BYTE>> pictures = MovingGradient(k1080p60);
    EncoderFrame out;
    SwsContext* scaler = sws_getContext(k1080p60.width, k1080p60.height, AV_PIX_FMT_BGRA,
                                        k1080p60.width, k1080p60.height, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!out.ok || scaler == nullptr) {
        sws_freeContext(scaler);
        state.SkipWithError("no frame or scaler");
        return;
    }
    const int strides[] = {static_cast<int>(k1080p60.width * 4)};
    std::size_t index = 0;
    for (auto _ : state) {
        const uint8_t* rows[] = {pictures[index++ % pictures.size()].data()};
        sws_scale(scaler, rows, strides, 0, k1080p60.height, out.frame->data, out.frame->linesize);
        benchmark::DoNotOptimize(out.frame->data[0][0]);
    }
    sws_freeContext(scaler);
}
BENCHMARK(BM_ConvertA1080pPictureWithSwscale)->Unit(benchmark::kMillisecond);

}  // namespace
