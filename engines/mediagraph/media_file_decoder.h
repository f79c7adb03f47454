// A media file's pictures, decoded ahead on a thread of the graph's own: the graph's worker asks
// for the picture of its position and gets the newest decoded one whose time has come, so
// pictures go out in presentation-time order on the graph's clock. A position before the
// pictures held (a seek back, a loop to the start) or well beyond them (a seek ahead) makes the
// decoder seek there.
//
// Bounded: at most kQueuedDecodedPictures pictures wait, and a picture larger than
// kMaxDecodedPixels or kMaxDecodedSide is not decoded (the file then shows nothing more).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engines/mediagraph/stream_decoder.h"
#include "platform/dshow/media_type.h"

struct SwsContext;

namespace haldor::mediagraph {

inline constexpr std::size_t kQueuedDecodedPictures = 4;
inline constexpr int kMaxDecodedSide = 8192;
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{4096} * 4096;

struct DecodedPicture {
    REFERENCE_TIME time = 0;  // from the start of the file
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> pixels;  // BGRA rows, top-down, straight alpha
};

struct PictureForPosition {
    std::shared_ptr<const DecodedPicture> picture;
    // The picture is the position's own, the newest not after it (or the first there is, for a
    // position before it): a later one is decoded or the stream ended. False while the decoder
    // is late, so that a paused file does not keep an earlier picture.
    bool settled = false;
};

class MediaFileDecoder {
public:
    // Opens the file's main video stream and starts decoding. Null, with the reason, for a file
    // that cannot be read, has no video stream, or no decoder for it.
    static std::unique_ptr<MediaFileDecoder> Open(std::u16string_view path, std::string* error);
    // Ends the thread, giving up a read or decode in progress at once.
    ~MediaFileDecoder();
    MediaFileDecoder(const MediaFileDecoder&) = delete;
    MediaFileDecoder& operator=(const MediaFileDecoder&) = delete;

    // The picture for `position` (100 ns from the file's start): null until one is decoded.
    // When the decoder is late it is an earlier picture than the position's own.
    PictureForPosition PictureAt(REFERENCE_TIME position);

private:
    MediaFileDecoder() = default;
    HRESULT OpenInput(std::string* error);
    void Run();
    // The next picture of the stream, or null at its end or on a failure that ends it.
    std::shared_ptr<DecodedPicture> DecodeNext();
    std::shared_ptr<DecodedPicture> Convert();
    void SeekTo(REFERENCE_TIME target);

    std::u16string m_path;
    // The decoding thread's own.
    StreamDecoder m_decoder;
    SwsContext* m_scale = nullptr;

    std::mutex m_lock;  // guards what follows
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<const DecodedPicture>> m_queue;
    std::shared_ptr<const DecodedPicture> m_current;
    std::optional<REFERENCE_TIME> m_seekTo;
    std::uint64_t m_seekGeneration = 0;
    REFERENCE_TIME m_newest = 0;  // the newest picture's time handed to the queue
    bool m_ended = false;         // the stream's end was reached
    bool m_ending = false;

    std::thread m_thread;  // last: it reads the members above
};

}  // namespace haldor::mediagraph
