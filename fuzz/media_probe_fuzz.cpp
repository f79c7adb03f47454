// Feeds arbitrary bytes to the media demuxers as a file would reach them. A refused file must say
// why and leave the caller's media alone; an accepted one must hold within the probe's limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engines/engine_support/media_probe.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace mediagraph = haldor::mediagraph;
    mediagraph::MediaInfo info;
    info.duration = -7;
    const mediagraph::ProbeResult result = mediagraph::ProbeMediaBytes(
        std::string_view(reinterpret_cast<const char*>(data), size), &info);
    if (FAILED(result.result)) {
        FuzzCheck(!result.error.empty() && info.duration == -7 && info.streams.empty());
        return 0;
    }
    FuzzCheck(!info.streams.empty() && info.streams.size() <= mediagraph::kMaxProbedStreams);
    FuzzCheck(info.duration >= 0);
    for (const auto& stream : info.streams) {
        if (auto videoSize = mediagraph::VideoSizeOf(stream)) {
            FuzzCheck(videoSize->first >= 1 && videoSize->first <= 16384);
            FuzzCheck(videoSize->second >= 1 && videoSize->second <= 16384);
        }
    }
    return 0;
}
