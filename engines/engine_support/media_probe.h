// Probing media: the streams, size and length a graph reports for a file.
//
// Media files are read with the media libraries' demuxers (av_media_input.h): any container they
// know (MP4, WebM, MKV, MP3, WAV, PNG, GIF, ...) gives its video and audio streams, their codec
// as a subtype, sizes, frame times, the picture's aspect when its pixels are not square, and the
// length. A "simulated media" descriptor, a JSON file (or a network address registered by tests)
// stands for media a real file cannot give:
//   { "streams": [ { "video": { "subtype": "H264" | "{GUID}", "width": 1280, "height": 720,
//                               "frameTime": 333333 } },
//                  { "audio": { "channels": 2, "samplesPerSec": 48000, "bitsPerSample": 16 } } ],
//     "duration": 100000000, "aspect": [16, 9], "interleaved": 0,
//     "videoDecoders": ["..."], "audioDecoders": ["..."], "colour": 255 }
// Every field is optional but one stream at least, as a real file without a stream is refused;
// an unknown field, a value of the wrong type or an absurd size is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dshow/device_catalogue_entries.h"

namespace haldor::mediagraph {

inline constexpr std::size_t kMaxProbedStreams = 16;

struct MediaInfo {
    std::vector<devices::MediaTypeEntry> streams;  // video streams first
    LONGLONG duration = 0;                         // 100 ns; 0 when unknown or live
    std::optional<std::pair<LONG, LONG>> aspect;
    bool interleaved = false;
    std::vector<std::u16string> videoDecoders;
    std::vector<std::u16string> audioDecoders;
    COLORREF colour = 0;  // the colour of generated frames
    // A capture device's stream: generated frames show its moving test pattern.
    bool testPattern = false;
    // Read from a media file rather than a descriptor: its pictures and sound can be decoded.
    bool decodable = false;

    LONG VideoStreamCount() const;
    LONG AudioStreamCount() const;
};

struct ProbeResult {
    HRESULT result = S_OK;
    std::string error;
};

// Probes media bytes: a descriptor when they begin with '{', else media. ERROR_BAD_FORMAT (as an
// HRESULT) for bytes of no known kind, a damaged header, no stream, or a picture of no size or
// with a side beyond 16384.
ProbeResult ProbeMediaBytes(std::string_view bytes, MediaInfo* info);
// Probes a local regular file (a model path), read by offset: only what the demuxer needs is
// read. The open failures of the file seam (ERROR_FILE_NOT_FOUND when it does not exist,
// ERROR_BAD_FILE_TYPE for a FIFO or device, ...); ERROR_BAD_FORMAT as above, and for an empty
// file or a descriptor beyond 1 MB.
ProbeResult ProbeMediaFile(std::u16string_view path, MediaInfo* info);
// A simulated media descriptor's text.
ProbeResult ReadSimulatedMedia(std::string_view json, MediaInfo* info);

// The size and frame time a video stream's format block holds, read through the checked
// accessors; nothing for a stream without a whole video header.
std::optional<std::pair<LONG, LONG>> VideoSizeOf(const devices::MediaTypeEntry& stream);
std::optional<REFERENCE_TIME> FrameTimeOf(const devices::MediaTypeEntry& stream);

}  // namespace haldor::mediagraph
