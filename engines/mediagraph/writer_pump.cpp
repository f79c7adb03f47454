#include "engines/mediagraph/writer_pump.h"

#include <algorithm>
#include <utility>

#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace haldor::mediagraph {
namespace {

constexpr LONG kFormatEvent = 6;
// How long a release waits for a stream's server before it stops waiting for it (platform
// clock).
constexpr DWORD kStreamGraceMs = 2000;

}  // namespace

WriterPump::WriterPump(std::unique_ptr<WriterBackend> backend, Report report)
    : m_backend(std::move(backend)),
      m_report(std::move(report)),
      m_idle(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      m_thread([this] { Loop(); }) {}

WriterPump::~WriterPump() {
    Close();
    // What waits is written and the recording finished; a stream whose server stopped answering
    // gets a grace period, then its waits are cut short so that the release cannot hang.
    if (WaitForSingleObject(m_idle, kStreamGraceMs) != WAIT_OBJECT_0) {
        m_backend->CancelWaits();
    }
    {
        std::lock_guard lock(m_lock);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
    CloseHandle(m_idle);
}

void WriterPump::Open(const OutputTarget& target, const EncodingSettings& encoding,
                      const MediaFormat& format) {
    OfferControl(OpenRequest{target, encoding, format});
}

LONGLONG WriterPump::OfferPicture(std::vector<BYTE> pixels, LONG width, LONG height,
                                  REFERENCE_TIME time, REFERENCE_TIME frameTime, LONGLONG periods,
                                  ConversionHold conversion) {
    periods = std::max<LONGLONG>(periods, 0);
    Work work =
        Picture{std::move(pixels), width, height, time, frameTime, 0, std::move(conversion)};
    LONGLONG queued = 0;
    {
        std::lock_guard lock(m_lock);
        // The earlier periods, as separate offers of each would be taken.
        queued = std::min(periods, static_cast<LONGLONG>(kQueuedPictures - m_waitingPictures));
        m_counters.droppedFrames += periods - queued;
        if (queued > 0) {
            std::get<Picture>(work).periods = queued;
            m_waitingPictures += static_cast<std::size_t>(queued);
            Queue(std::move(work));
            ResetEvent(m_idle);
        }
    }
    if (queued == 0) {
        Recycle(work);
        return 0;
    }
    m_changed.notify_all();
    return queued;
}

bool WriterPump::OfferSound(std::vector<float> samples, REFERENCE_TIME time) {
    Work work = Sound{std::move(samples), time};
    return Offer(work, m_waitingSounds, kQueuedSounds);
}

void WriterPump::Close() {
    OfferControl(CloseRequest{});
}

void WriterPump::OfferControl(Work request) {
    {
        std::lock_guard lock(m_lock);
        // An opening ends the recording before it as a closing does, so of requests that follow
        // each other only the last counts: a caller that starts and stops over and over while
        // the target hangs cannot make the queue grow.
        const bool replaces =
            !m_work.empty() && (std::holds_alternative<OpenRequest>(m_work.back()) ||
                                std::holds_alternative<CloseRequest>(m_work.back()));
        if (replaces) {
            m_work.back() = std::move(request);
        } else {
            Queue(std::move(request));
        }
        ResetEvent(m_idle);
    }
    m_changed.notify_all();
}

void WriterPump::CountDropped(LONGLONG pictures) {
    std::lock_guard lock(m_lock);
    m_counters.droppedFrames += pictures;
}

bool WriterPump::Offer(Work& work, std::size_t& waiting, std::size_t limit) {
    {
        std::lock_guard lock(m_lock);
        if (waiting < limit) {
            ++waiting;
            Queue(std::move(work));
            ResetEvent(m_idle);
        }
    }
    if (!std::holds_alternative<std::monostate>(work)) {
        Recycle(work);  // not queued: the queue is full
        return false;
    }
    m_changed.notify_all();
    return true;
}

void WriterPump::Queue(Work&& work) {
    if (m_spareNodes.empty()) {
        m_work.push_back(std::move(work));
    } else {
        m_work.splice(m_work.end(), m_spareNodes, m_spareNodes.begin());
        m_work.back() = std::move(work);
    }
    work = std::monostate{};
}

void WriterPump::Recycle(Work& work) {
    if (auto* picture = std::get_if<Picture>(&work)) {
        m_pictureBuffers.Give(std::move(picture->pixels));
    } else if (auto* sound = std::get_if<Sound>(&work)) {
        m_soundBuffers.Give(std::move(sound->samples));
    }
    work = std::monostate{};
}

WriterCounters WriterPump::Counters() const {
    std::lock_guard lock(m_lock);
    return m_counters;
}

void WriterPump::SetCounters(const WriterCounters& counters) {
    std::lock_guard lock(m_lock);
    m_counters = counters;
}

std::size_t WriterPump::Waiting() const {
    std::lock_guard lock(m_lock);
    return m_work.size();
}

bool WriterPump::Idle() const {
    return WaitForSingleObject(m_idle, 0) == WAIT_OBJECT_0;
}

void WriterPump::Loop() {
    for (;;) {
        Work work;
        {
            std::unique_lock lock(m_lock);
            if (m_work.empty()) {
                SetEvent(m_idle);
            }
            m_changed.wait(lock, [this] { return !m_work.empty() || m_ending; });
            if (m_work.empty()) {
                return;
            }
            work = std::move(m_work.front());
            m_work.front() = std::monostate{};
            m_spareNodes.splice(m_spareNodes.end(), m_work, m_work.begin());
            if (const auto* picture = std::get_if<Picture>(&work)) {
                m_waitingPictures -= static_cast<std::size_t>(picture->periods);
            } else if (std::holds_alternative<Sound>(work)) {
                --m_waitingSounds;
            }
        }
        std::visit([this](auto& item) { Do(item); }, work);
        Recycle(work);
    }
}

void WriterPump::Do(OpenRequest& request) {
    if (std::exchange(m_recording, false)) {
        m_backend->Close();
    }
    m_channels = request.format.channels;
    m_pendingOpen = std::move(request);
}

void WriterPump::Do(Picture& picture) {
    if (m_pendingOpen) {
        OpenRequest request = std::move(*m_pendingOpen);
        m_pendingOpen.reset();
        MediaFormat& format = request.format;
        format.width = format.width > 0 ? format.width : picture.width;
        format.height = format.height > 0 ? format.height : picture.height;
        HRESULT hr = m_backend->Open(request.target, request.encoding, format);
        m_recording = SUCCEEDED(hr);
        if (FAILED(hr)) {
            Fail(hr);
        }
    }
    if (!m_recording) {
        return;
    }
    // A second hold keeps the first period's conversion for the others, as another writer of
    // the picture would.
    const ConversionHold repeats = picture.periods > 1 ? picture.conversion : ConversionHold();
    for (LONGLONG period = 0; period < picture.periods && m_recording; ++period) {
        WriteResult result = m_backend->WriteVideo(
            {picture.pixels.data(), picture.width, picture.height, picture.width * 4,
             picture.time + period * picture.frameTime, picture.conversion.Get()});
        if (Account(result, true)) {
            std::lock_guard lock(m_lock);
            ++m_counters.videoFrames;
        }
    }
}

void WriterPump::Do(Sound& sound) {
    if (!m_recording || m_channels < 1) {
        return;
    }
    const LONG frames =
        static_cast<LONG>(sound.samples.size() / static_cast<std::size_t>(m_channels));
    Account(m_backend->WriteAudio({sound.samples.data(), frames, sound.time}), false);
}

void WriterPump::Do(CloseRequest&) {
    m_pendingOpen.reset();
    if (std::exchange(m_recording, false)) {
        m_backend->Close();
    }
}

bool WriterPump::Account(const WriteResult& result, bool video) {
    {
        std::lock_guard lock(m_lock);
        (video ? m_counters.videoBytes : m_counters.audioBytes) += result.bytes;
        m_counters.outputBytes += result.bytes;
    }
    if (FAILED(result.result)) {
        Fail(result.result);
    }
    // S_FALSE: no destination is left; the recording waits for the next Open.
    if (result.result == S_FALSE) {
        m_recording = false;
        m_backend->Close();
    }
    return m_recording;
}

void WriterPump::Fail(HRESULT result) {
    const bool codec = result == kUnsupportedVideoCodec || result == kUnsupportedAudioCodec;
    m_report(codec ? kFormatEvent : EC_ERRORABORT, result);
}

}  // namespace haldor::mediagraph
