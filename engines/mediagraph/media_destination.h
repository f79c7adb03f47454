// One place a recording goes: a file or a stream address, muxed as one container. It takes the
// encoded packets of the recording's video and audio encoders. A file in a streamable container
// (FLV) is flushed packet by packet, and an MP4 file is written in fragments that each index
// themselves, so either plays up to its last second or so when the writing stops for good: a
// full disk, a killed program, a power cut (what was written is made durable every second).
//
// Metadata: the container's own tags from the start, and changed ones either at once as an
// "onMetaData" script tag (FLV, which streams carry to their server) or, when the file is
// finished, in the index at its start (MP4, whose tags live there). Script tags carry the host's
// other data messages too; other containers have no place for them.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engines/mediagraph/file_output_io.h"
#include "engines/mediagraph/writer_messages.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace haldor::mediagraph {

// The graph's time unit, 100 ns, as the libraries count time.
inline constexpr AVRational kReferenceTimeBase{1, 10000000};

class MediaDestination {
public:
    // Opens `address` (a file's model path in UTF-8, written through the file seam; or a network
    // address when `network`, opened by the media libraries) as `container` with one
    // stream per encoder, in the order given, the sound named `soundName` where the container
    // keeps track names (none when empty). Once `abort` is set, every network call fails at
    // once; file writes go on.
    static HRESULT Open(const std::string& address, bool network, const std::string& container,
                        const AVCodecContext& video, const AVCodecContext& audio,
                        const std::string& soundName, const MetadataEntries& metadata,
                        const std::atomic<bool>& abort, std::unique_ptr<MediaDestination>* out);
    // Finish().
    ~MediaDestination();

    // Writes a packet of stream `index` (0 video, 1 audio) with times in `timeBase`. The
    // packet is left as it was given.
    HRESULT Write(const AVPacket& packet, int index, AVRational timeBase);
    // Whether script tags can be written here (FLV).
    bool CarriesScripts() const { return m_scripts; }
    // Writes an AMF0 data message as a script tag at the time of the last packet written:
    // S_FALSE where no script tags can go, E_INVALIDARG beyond a tag's 16 MiB.
    HRESULT WriteScript(const std::vector<std::uint8_t>& message);
    // The container's tags become `metadata`; FLV also hears `message` (an "onMetaData" one) at
    // once, in a tag of time 0 as the header's, so that readers take it for the stream's
    // metadata and not for a data track of its own; containers with an index write them with it.
    HRESULT UpdateMetadata(const MetadataEntries& metadata,
                           const std::vector<std::uint8_t>& message);
    // The time the packets written so far reach, from the first one's (100 ns).
    LONGLONG Duration() const;
    // Writes the trailer and closes; later calls do nothing. The trailer's result (S_FALSE when
    // already finished).
    HRESULT Finish();

private:
    static constexpr int kSoundStream = 1;

    // Writes the index at the file's start again with the tags as they are now, in the room
    // kept before it; S_FALSE, the index left as it was, when they do not fit.
    HRESULT RewriteIndexTags();
    HRESULT WriteScriptTag(const std::vector<std::uint8_t>& message, std::uint32_t time);  // ms
    // A failed library call's `error`, or for a file why its write failed.
    HRESULT FailureOf(int error) const;
    MediaDestination() = default;

    AVFormatContext* m_context = nullptr;
    // A file's output; none for a network address, which the context opens and closes itself.
    std::unique_ptr<FileOutputIo> m_file;
    bool m_headerWritten = false;
    bool m_scripts = false;
    // An MP4 file written in fragments, and whether its tags changed since it was opened.
    bool m_fragmented = false;
    bool m_tagsChanged = false;
    AVPacket* m_copy = nullptr;
    LONGLONG m_firstTime = -1;  // 100 ns
    LONGLONG m_endTime = 0;     // 100 ns
};

}  // namespace haldor::mediagraph
