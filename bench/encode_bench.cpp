// The file writer's encoder recording a 1280 x 720 program at 30 frames a second into an MP4:
// ten seconds of pictures (a moving gradient, so that every frame has work in it) and of sound,
// with libx264's veryfast preset. The figures to watch are realtime_factor (media seconds per
// wall second; above 1 keeps up with a live program) and cpu_cores (the cores it kept busy).
// The argument is the encoder's thread count: 2 stands for a two-core machine, 0 lets the
// encoder take every core. allocations_per_frame counts the heap allocations of the encoding and
// muxing libraries per picture (with its share of sound): what a recording costs the allocator
// beyond the program's own buffers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench/allocation_counter.h"
#include "engines/mediagraph/encoded_writer_backend.h"

namespace {

using haldor::mediagraph::AudioSamples;
using haldor::mediagraph::CreateEncodedWriterBackend;
using haldor::mediagraph::EncodingSettings;
using haldor::mediagraph::MediaFormat;
using haldor::mediagraph::OutputTarget;
using haldor::mediagraph::VideoPicture;

constexpr LONG kWidth = 1280;
constexpr LONG kHeight = 720;
constexpr REFERENCE_TIME kFrameTime = 333333;
constexpr int kFrames = 300;  // ten seconds
constexpr int kDistinctPictures = 60;
constexpr LONG kSampleRate = 48000;

std::vector<std::vector<BYTE>> MovingGradient() {
    std::vector<std::vector<BYTE>> pictures(kDistinctPictures);
    for (int index = 0; index < kDistinctPictures; ++index) {
        std::vector<BYTE>& pixels = pictures[static_cast<std::size_t>(index)];
        pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (LONG y = 0; y < kHeight; ++y) {
            for (LONG x = 0; x < kWidth; ++x) {
                BYTE* pixel = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                pixel[0] = static_cast<BYTE>(x + index * 4);
                pixel[1] = static_cast<BYTE>(y + index * 2);
                pixel[2] = static_cast<BYTE>((x ^ y) + index);
                pixel[3] = 0xFF;
            }
        }
    }
    return pictures;
}

void BM_EncodeTenSecondsOf720p30(benchmark::State& state) {
    const std::vector<std::vector<BYTE>> pictures = MovingGradient();
    const std::vector<float> sound(static_cast<std::size_t>(kSampleRate / 30) * 2, 0.0f);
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
    MediaFormat format{kWidth, kHeight, kFrameTime, kSampleRate, 2};

    double wallSeconds = 0;
    double cpuSeconds = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        auto backend = CreateEncodedWriterBackend();
        const auto wallStart = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        if (FAILED(backend->Open(target, encoding, format))) {
            state.SkipWithError("the recording did not open");
            return;
        }
        const std::uint64_t allocationsBefore = allocation_counter::Allocations();
        for (int frame = 0; frame < kFrames; ++frame) {
            const REFERENCE_TIME time = frame * kFrameTime;
            const std::vector<BYTE>& pixels = pictures[frame % kDistinctPictures];
            backend->WriteVideo({pixels.data(), kWidth, kHeight, kWidth * 4, time});
            backend->WriteAudio({sound.data(), kSampleRate / 30, time});
        }
        allocations += allocation_counter::Allocations() - allocationsBefore;
        backend->Close();
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    std::filesystem::remove(file);
    const double mediaSeconds =
        static_cast<double>(kFrames) * kFrameTime / 1e7 * static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = mediaSeconds / wallSeconds;
    state.counters["cpu_cores"] = cpuSeconds / wallSeconds;
    if (allocation_counter::Counts()) {
        state.counters["allocations_per_frame"] =
            static_cast<double>(allocations) /
            (static_cast<double>(kFrames) * static_cast<double>(state.iterations()));
    }
}
BENCHMARK(BM_EncodeTenSecondsOf720p30)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
