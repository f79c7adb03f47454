// How a writer encodes: the codecs, bit rates and key-frame spacing of its output, from the
// writer graph's compressor settings, the codecs its target text names, and, when the graph
// reads an encoder graph, that graph's video encoder settings ("ctx:b:400000&ctx:g:4&
// preset:veryfast": "ctx:" options belong to the codec context, the others to the codec).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace haldor::mediagraph {

using CodecOptions = std::vector<std::pair<std::string, std::string>>;

struct EncodingSettings {
    std::string videoCodec;  // as the host names it; empty for H.264
    std::string audioCodec;  // empty for AAC
    LONG videoBitrate = 400000;
    LONG audioBitrate = 32000;
    // The host's key-frame rate: seconds from one key frame to the next.
    LONG keyFrameSeconds = 4;
    CodecOptions contextOptions;  // "ctx:<name>:<value>" besides the bit rate and key frames
    CodecOptions codecOptions;    // "<name>:<value>", such as the preset
};

// Reads an encoder's parameter text into `settings`: "ctx:b" is the video bit rate, "ctx:g" the
// key-frame rate; every other option is kept for the codec. Parts without a ":" are ignored.
void ReadCodecParameters(std::u16string_view parameters, EncodingSettings& settings);

// The codec names this writer encodes with: H.264 through libx264 and AAC.
bool IsH264Codec(std::string_view name);
bool IsAacCodec(std::string_view name);

}  // namespace haldor::mediagraph
