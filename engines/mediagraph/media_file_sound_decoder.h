// A media file's sound, decoded ahead on a thread of the graph's own and converted to the audio
// engine's mix format (48 kHz, two float channels): the graph's worker reads it by frame as the
// file plays. A read that does not follow the one before and lies outside what is decoded (a
// seek, a loop to the start) makes the decoder seek there.
//
// Bounded: at most kSoundAheadFrames converted frames wait; a decoded block whose conversion
// would exceed kMaxConvertedFrames, or a stream with more than kMaxSoundChannels channels or a
// rate above kMaxSoundRate, ends the sound (the file then plays silent).
#pragma once

#include <chrono>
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
#include "platform/base/types.h"

struct SwrContext;

namespace haldor::mediagraph {

inline constexpr std::size_t kSoundAheadFrames = 48000;        // a second
inline constexpr std::size_t kMaxConvertedFrames = 48000 * 4;  // one decoded block
inline constexpr int kMaxSoundChannels = 32;
inline constexpr int kMaxSoundRate = 768000;

class MediaFileSoundDecoder {
public:
    // Opens the file's main sound stream and starts decoding. Null, with the reason, for a file
    // that cannot be read, has no sound stream, or no decoder for it.
    static std::unique_ptr<MediaFileSoundDecoder> Open(std::u16string_view path,
                                                       std::string* error);
    // Ends the thread, giving up a read or decode in progress at once.
    ~MediaFileSoundDecoder();
    MediaFileSoundDecoder(const MediaFileSoundDecoder&) = delete;
    MediaFileSoundDecoder& operator=(const MediaFileSoundDecoder&) = delete;

    // Writes the stereo frames [first, first + frames) of the sound (mix frames from the file's
    // start) to `out`: silence where the sound has ended, or is not decoded after a short wait.
    void Read(LONGLONG first, std::size_t frames, float* out);

    // Waits (in real time, at most `limit`) until the sound up to the mix frame `end` is decoded,
    // the sound has ended, or the queue is full; false when the limit passed. For tests.
    bool WaitDecoded(LONGLONG end, std::chrono::milliseconds limit);
    // Frames decoded and waiting to be read.
    std::size_t QueuedFrames();

private:
    MediaFileSoundDecoder() = default;
    HRESULT OpenInput(std::string* error);
    void Run();
    // The next decoded block, converted, with the mix frame of its first sample when the stream
    // tells it; false at the end of the stream or on a failure that ends it.
    bool DecodeNext(std::vector<float>* block, std::optional<LONGLONG>* at);
    bool Convert(std::vector<float>* block);
    void SeekTo(LONGLONG frame);
    // Under m_lock: queues a converted block (a block placed before what is owed is cut).
    void Append(const std::vector<float>& block, std::optional<LONGLONG> at);
    LONGLONG QueueEnd() const;
    void RequestSeek(LONGLONG frame);

    std::u16string m_path;
    // The decoding thread's own.
    StreamDecoder m_decoder;
    SwrContext* m_convert = nullptr;
    int m_convertFormat = -1;  // what m_convert converts from
    int m_convertRate = 0;
    int m_convertChannels = 0;

    std::mutex m_lock;  // guards what follows
    std::condition_variable m_changed;
    std::deque<float> m_queue;  // stereo frames from m_queueStart on
    LONGLONG m_queueStart = 0;  // the mix frame of the queue's first frame
    LONGLONG m_owed = 0;        // frames read before they were decoded: dropped as they come
    std::optional<LONGLONG> m_alignTo;  // the next block is placed by its time, from there
    std::optional<LONGLONG> m_seekTo;
    std::uint64_t m_seekGeneration = 0;
    LONGLONG m_expected = 0;  // where the next read should start
    bool m_ended = false;
    bool m_ending = false;

    std::thread m_thread;  // last: it reads the members above
};

}  // namespace haldor::mediagraph
