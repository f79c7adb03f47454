// Probing media without codecs: the streams, size and length a graph reports for a file.
//
// WAV files give one audio stream, PNG and GIF pictures one video stream. Sizes and lengths come
// from headers: no picture is decoded and no sample is read. A "simulated media"
// descriptor, a JSON file (or a network address registered by tests) stands for any other media:
//   { "streams": [ { "video": { "subtype": "H264" | "{GUID}", "width": 1280, "height": 720,
//                               "frameTime": 333333 } },
//                  { "audio": { "channels": 2, "samplesPerSec": 48000, "bitsPerSample": 16 } } ],
//     "duration": 100000000, "aspect": [16, 9], "interleaved": 0,
//     "videoDecoders": ["..."], "audioDecoders": ["..."], "colour": 255 }
// Every field is optional; an unknown field, a value of the wrong type or an absurd size is
// refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dshow/device_catalogue_entries.h"

namespace haldor::mediagraph {

// The largest file read for probing.
inline constexpr std::size_t kMaxProbeFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxProbedStreams = 16;

struct MediaInfo {
    std::vector<devices::MediaTypeEntry> streams;  // video streams first
    LONGLONG duration = 0;                         // 100 ns; 0 when unknown or live
    std::optional<std::pair<LONG, LONG>> aspect;
    bool interleaved = false;
    std::vector<std::u16string> videoDecoders;
    std::vector<std::u16string> audioDecoders;
    COLORREF colour = 0;  // the colour of generated frames

    LONG VideoStreamCount() const;
    LONG AudioStreamCount() const;
};

struct ProbeResult {
    HRESULT result = S_OK;
    std::string error;
};

// Probes file bytes by what they begin with. ERROR_BAD_FORMAT (as an HRESULT) for bytes of no
// known kind or a damaged header.
ProbeResult ProbeMediaBytes(std::string_view bytes, MediaInfo* info);
// Reads and probes a local regular file (a model path): the read failure of
// files::ReadWholeFile (ERROR_FILE_NOT_FOUND when it does not exist, ERROR_BAD_FILE_TYPE for a
// FIFO or device, ...); ERROR_BAD_FORMAT when it is larger than kMaxProbeFileBytes or cannot be
// probed.
ProbeResult ProbeMediaFile(std::u16string_view path, MediaInfo* info);
// A simulated media descriptor's text.
ProbeResult ReadSimulatedMedia(std::string_view json, MediaInfo* info);

// The size and frame time a video stream's format block holds, read through the checked
// accessors; nothing for a stream without a whole video header.
std::optional<std::pair<LONG, LONG>> VideoSizeOf(const devices::MediaTypeEntry& stream);
std::optional<REFERENCE_TIME> FrameTimeOf(const devices::MediaTypeEntry& stream);

}  // namespace haldor::mediagraph
