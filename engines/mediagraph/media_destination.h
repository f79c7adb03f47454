// One place a recording goes: a file or a stream address, muxed as one container. It takes the
// encoded packets of the recording's video and audio encoders. A file in a streamable container
// (FLV) is flushed packet by packet, so it is readable up to the last packet if the program is
// killed; Finish writes the trailer (an MP4's index) that a killed program leaves out.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/base/hresult.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace haldor::mediagraph {

class MediaDestination {
public:
    // Opens `address` (a file, or a network address when `network`) as `container` with one
    // stream per encoder, in the order given, the sound named `soundName` where the container
    // keeps track names (none when empty). Once `abort` is set, every network call fails at
    // once; file writes go on.
    static HRESULT Open(const std::string& address, bool network, const std::string& container,
                        const AVCodecContext& video, const AVCodecContext& audio,
                        const std::string& soundName, const std::atomic<bool>& abort,
                        std::unique_ptr<MediaDestination>* out);
    // Finish().
    ~MediaDestination();

    // Writes a packet of stream `index` (0 video, 1 audio) with times in `timeBase`. The
    // packet is left as it was given.
    HRESULT Write(const AVPacket& packet, int index, AVRational timeBase);
    // Writes the trailer and closes; later calls do nothing.
    void Finish();

private:
    MediaDestination() = default;

    AVFormatContext* m_context = nullptr;
    bool m_headerWritten = false;
    AVPacket* m_copy = nullptr;
};

}  // namespace haldor::mediagraph
