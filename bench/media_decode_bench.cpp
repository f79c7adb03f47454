// A media file source of 1920 x 1080 at 30 frames a second with AAC sound, its pictures and its
// sound decoded as a scene's source would have them, while the program is recorded at 1280 x 720,
// 30 frames a second, into an MP4 (the decoded pictures and sound stand for the program's). Ten seconds of media a run. The figures to
// watch: realtime_factor (media seconds per wall second; above 1 keeps up, so no output frame is
// dropped), late_pictures (pictures the decoder had not ready when their time came) and
// cpu_cores. The argument is the encoder's thread count: 2 stands for a two-core machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/realtime_counters.h"
#include "engines/mediagraph/encoded_writer_backend.h"
#include "engines/mediagraph/media_file_decoder.h"
#include "engines/mediagraph/media_file_sound_decoder.h"
#include "platform/module/child_process_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::mediagraph::DecodedPicture;
using haldor::mediagraph::MediaFileDecoder;
using haldor::mediagraph::MediaFileSoundDecoder;

constexpr REFERENCE_TIME kFrameTime = 333333;
constexpr int kFrames = 300;  // ten seconds

// The 1080p30 H.264 source, made once with ffmpeg's moving test pattern.
const std::filesystem::path& SourceClip() {
    static const std::filesystem::path clip = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / "haldor_decode_bench_1080p30_sound.mp4";
        haldor::testing::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=s=1920x1080:r=30:d=10", "-f", "lavfi", "-i",
                                     "sine=f=440:sample_rate=44100:d=10", "-c:v", "libx264",
                                     "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                     path.string()});
        return path;
    }();
    return clip;
}

void BM_Decode1080p30WhileRecording720p30(benchmark::State& state) {
    const std::u16string source = Utf8ToUtf16(SourceClip().string());
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "haldor_decode_bench_record.mp4";
    haldor::mediagraph::OutputTarget target;
    target.container = "mp4";
    target.file = file.string();
    haldor::mediagraph::EncodingSettings encoding;
    encoding.videoBitrate = 2500000;
    encoding.audioBitrate = 128000;
    encoding.keyFrameSeconds = 2;
    encoding.contextOptions.emplace_back("threads", std::to_string(state.range(0)));
    haldor::mediagraph::MediaFormat format;
    format.width = 1280;
    format.height = 720;
    format.frameTime = kFrameTime;
    constexpr LONG kSoundFrames = 48000 / 30;
    std::vector<float> sound(static_cast<std::size_t>(kSoundFrames) * 2, 0.0f);

    haldor::bench::RealtimeCounters counters;
    double late = 0;
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<MediaFileDecoder> decoder = MediaFileDecoder::Open(source, &error);
        std::unique_ptr<MediaFileSoundDecoder> soundDecoder =
            MediaFileSoundDecoder::Open(source, &error);
        auto backend = haldor::mediagraph::CreateEncodedWriterBackend();
        if (!decoder || !soundDecoder || FAILED(backend->Open(target, encoding, format))) {
            state.SkipWithError("the source or the recording did not open");
            return;
        }
        counters.Start();
        std::shared_ptr<const DecodedPicture> shown;
        for (int frame = 0; frame < kFrames; ++frame) {
            const REFERENCE_TIME time = frame * kFrameTime;
            std::shared_ptr<const DecodedPicture> picture = decoder->PictureAt(time).picture;
            late += picture == shown || !picture || picture->time + kFrameTime <= time ? 1 : 0;
            shown = picture;
            if (picture) {
                backend->WriteVideo({picture->pixels.data(), picture->width, picture->height,
                                     picture->width * 4, time});
            }
            soundDecoder->Read(LONGLONG{frame} * kSoundFrames, kSoundFrames, sound.data());
            backend->WriteAudio({sound.data(), kSoundFrames, time});
        }
        backend->Close();
        counters.Stop();
    }
    std::filesystem::remove(file);
    counters.Report(state, static_cast<double>(kFrames) * kFrameTime / 1e7);
    state.counters["late_pictures"] = late / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Decode1080p30WhileRecording720p30)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
