// A media file's main stream of one kind (its pictures or its sound) open for decoding on one
// thread: the demuxer reading through the file seam, the stream's decoder on that thread alone
// (one source takes one core at most, however many play), and the frame it decodes into. Another
// thread may interrupt it: a read or decode in progress gives up at once, and so does every later
// one, also after the stream is opened again.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engines/engine_support/av_media_input.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVRational;

namespace haldor::mediagraph {

class StreamDecoder {
public:
    StreamDecoder() = default;
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Opens the best stream of `mediaType` (an AVMediaType) in the file at `path`, closing what
    // was open; pictures above `maxPixels` are refused by the decoder. The reason in `error` when
    // the file cannot be read or holds no such stream that decodes.
    HRESULT Open(std::u16string_view path, int mediaType, std::int64_t maxPixels,
                 std::string* error);
    void Close();

    // Decodes the next frame into Frame(): false at the end of the stream (what the decoder
    // held has come out), on a failure that ends it, or once interrupted. A damaged packet is
    // skipped; what follows it may still decode.
    bool DecodeNext();
    // The last frame decoded; the caller unreferences it when done.
    AVFrame* Frame() const { return m_frame; }
    // The frame's time from the stream's start, in units of 1/`perSecond` seconds; none when it
    // has no time stamp.
    std::optional<std::int64_t> FrameTime(int perSecond) const;
    // Seeks to `at` (1/`perSecond` seconds from the stream's start): false when the stream
    // cannot seek (media without an index; the caller opens it again to start over).
    bool Seek(std::int64_t at, int perSecond);

    // From any thread.
    void Interrupt();

private:
    std::unique_ptr<AvMediaInput> m_input;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    std::int64_t m_startPts = 0;
    bool m_draining = false;

    std::mutex m_lock;  // guards what follows
    AvMediaInput* m_reading = nullptr;
    bool m_interrupted = false;
};

}  // namespace haldor::mediagraph
