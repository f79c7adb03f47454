// The file writer's own thread: it takes the pictures and sound the running graph offers and
// hands them to the writer back end, so encoding and writing never hold up the graph's worker,
// the render thread or the caller of a state change. What waits is bounded: a picture or sound
// offered while the queue is full is dropped and counted, so a slow target loses frames instead
// of memory or time.
//
// A recording opens at its first picture, at that picture's size unless the format gives one.
// Failures of the back end are reported through `report` as the graph events the host reads:
// the codec failures as the format event (6), every other one as an error (3).
#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "engines/mediagraph/buffer_pool.h"
#include "engines/mediagraph/shared_conversion.h"
#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

struct WriterCounters {
    LONGLONG videoBytes = 0;
    LONGLONG audioBytes = 0;
    LONGLONG outputBytes = 0;
    LONGLONG videoFrames = 0;    // pictures written
    LONGLONG droppedFrames = 0;  // pictures dropped with a full queue
};

class WriterPump {
public:
    using Report = std::function<void(LONG code, HRESULT result)>;

    // Pictures that may wait; the host asks its writers for eight source buffers.
    static constexpr std::size_t kQueuedPictures = 8;
    // Blocks of sound that may wait (the graph offers one per tick).
    static constexpr std::size_t kQueuedSounds = 32;

    WriterPump(std::unique_ptr<WriterBackend> backend, Report report);
    // Writes what waits, closes the recording and ends the thread. A stream's server that does
    // not answer within a grace period is no longer waited for.
    ~WriterPump();
    WriterPump(const WriterPump&) = delete;
    WriterPump& operator=(const WriterPump&) = delete;

    // Settings and commands go to the back end at once (it takes them from any thread).
    WriterBackend& Backend() { return *m_backend; }

    // A new recording, opened at the next picture. A width or height of 0 takes the picture's.
    void Open(const OutputTarget& target, const EncodingSettings& encoding,
              const MediaFormat& format);
    // Buffers for the pictures and sound to offer, of `count` elements, contents undefined:
    // those the thread has written come back to be filled again.
    std::vector<BYTE> PictureBuffer(std::size_t bytes) { return m_pictureBuffers.Take(bytes); }
    std::vector<float> SoundBuffer(std::size_t samples) { return m_soundBuffers.Take(samples); }
    // A picture for `periods` frame periods of `frameTime` from `time` (a late tick offers its
    // picture for the periods it missed too): queued once, in one buffer, and written for each
    // period. The queue counts each period as a picture; the periods beyond its room are dropped
    // and counted. Returns the periods queued. `conversion`: where the writers of the same
    // picture share its conversion; none when the picture has no name.
    LONGLONG OfferPicture(std::vector<BYTE> pixels, LONG width, LONG height, REFERENCE_TIME time,
                          REFERENCE_TIME frameTime = 0, LONGLONG periods = 1,
                          ConversionHold conversion = {});
    bool OfferSound(std::vector<float> samples, REFERENCE_TIME time);
    // Ends the recording after what waits.
    void Close();
    // Pictures the caller left out because the queue could not have held them.
    void CountDropped(LONGLONG pictures);

    WriterCounters Counters() const;
    void SetCounters(const WriterCounters& counters);
    // Nothing waits and nothing is being written.
    bool Idle() const;
    // Requests, pictures and sounds waiting.
    std::size_t Waiting() const;

private:
    struct OpenRequest {
        OutputTarget target;
        EncodingSettings encoding;
        MediaFormat format;
    };
    struct Picture {
        std::vector<BYTE> pixels;
        LONG width;
        LONG height;
        REFERENCE_TIME time;  // of the first period it is written for
        REFERENCE_TIME frameTime;
        LONGLONG periods;
        // Held while the picture waits, so that its conversion stays for this writer.
        ConversionHold conversion;
    };
    struct Sound {
        std::vector<float> samples;
        REFERENCE_TIME time;
    };
    struct CloseRequest {};
    // std::monostate: no work (what was there has been queued or recycled).
    using Work = std::variant<std::monostate, OpenRequest, Picture, Sound, CloseRequest>;

    bool Offer(Work& work, std::size_t& waiting, std::size_t limit);
    // Under m_lock: queues the work in a list node kept from earlier work when there is one.
    void Queue(Work&& work);
    // Gives the buffers of written or dropped work back to their pools.
    void Recycle(Work& work);
    void OfferControl(Work request);
    void Loop();
    void Do(std::monostate&) {}
    void Do(OpenRequest& request);
    void Do(Picture& picture);
    void Do(Sound& sound);
    void Do(CloseRequest&);
    // Counts a write's bytes, or reports its failure; false when the recording has ended.
    bool Account(const WriteResult& result, bool video);
    void Fail(HRESULT result);

    const std::unique_ptr<WriterBackend> m_backend;
    // A buffer for each that may wait, one being written and one being filled.
    BufferPool<BYTE> m_pictureBuffers{kQueuedPictures + 2, BufferSizes::kFixed};
    BufferPool<float> m_soundBuffers{kQueuedSounds + 2, BufferSizes::kVarying};
    const Report m_report;
    // Set while nothing waits and nothing is being written (manual reset).
    const HANDLE m_idle;

    mutable std::mutex m_lock;  // guards what follows
    std::condition_variable m_changed;
    std::list<Work> m_work;
    std::list<Work> m_spareNodes;  // nodes of work done, kept so that queueing allocates nothing
    std::size_t m_waitingPictures = 0;  // the periods of the pictures waiting
    std::size_t m_waitingSounds = 0;
    bool m_ending = false;
    WriterCounters m_counters;

    // The thread's own.
    std::optional<OpenRequest> m_pendingOpen;  // waits for the first picture
    bool m_recording = false;
    LONG m_channels = 2;

    std::thread m_thread;  // last: it reads the members above
};

}  // namespace haldor::mediagraph
