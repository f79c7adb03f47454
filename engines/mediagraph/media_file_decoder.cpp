#include "engines/mediagraph/media_file_decoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engines/engine_support/reference_time.h"
#include "engines/mediagraph/media_file_decoder_testing.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace haldor::mediagraph {
namespace media_file_decoder {

// A position this far beyond the newest decoded picture is reached by seeking, not by decoding
// every picture between.
constexpr REFERENCE_TIME kSeekAhead = 2 * kReferenceTimePerSecond;
// The longest a tick waits for a picture that is due but not decoded yet (real time).
constexpr auto kLateWait = std::chrono::milliseconds(250);

std::atomic<void (*)()> g_beforeDecodeHook{nullptr};

}  // namespace media_file_decoder

namespace media_file_decoder_testing {

void SetBeforeDecodeHook(void (*hook)()) {
    media_file_decoder::g_beforeDecodeHook.store(hook);
}

}  // namespace media_file_decoder_testing

std::unique_ptr<MediaFileDecoder> MediaFileDecoder::Open(std::u16string_view path,
                                                         std::string* error) {
    std::unique_ptr<MediaFileDecoder> decoder(new MediaFileDecoder());
    decoder->m_path = std::u16string(path);
    if (FAILED(decoder->OpenInput(error))) {
        return nullptr;
    }
    decoder->m_thread = std::thread([raw = decoder.get()] { raw->Run(); });
    return decoder;
}

MediaFileDecoder::~MediaFileDecoder() {
    {
        std::lock_guard lock(m_lock);
        m_ending = true;
    }
    m_decoder.Interrupt();
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    sws_freeContext(m_scale);
}

HRESULT MediaFileDecoder::OpenInput(std::string* error) {
    return m_decoder.Open(m_path, AVMEDIA_TYPE_VIDEO, kMaxDecodedPixels, error);
}

std::shared_ptr<DecodedPicture> MediaFileDecoder::Convert() {
    const AVFrame* frame = m_decoder.Frame();
    const int width = frame->width;
    const int height = frame->height;
    if (width < 1 || height < 1 || width > kMaxDecodedSide || height > kMaxDecodedSide ||
        std::int64_t{width} * height > kMaxDecodedPixels) {
        return nullptr;
    }
    m_scale = sws_getCachedContext(m_scale, width, height,
                                   static_cast<AVPixelFormat>(frame->format), width, height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_scale == nullptr) {
        return nullptr;
    }
    auto picture = std::make_shared<DecodedPicture>();
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* rows[4] = {picture->pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    if (sws_scale(m_scale, frame->data, frame->linesize, 0, height, rows, strides) != height) {
        return nullptr;
    }
    // A picture without a time stamp counts from the start.
    picture->time = m_decoder.FrameTime(kReferenceTimePerSecond).value_or(0);
    return picture;
}

std::shared_ptr<DecodedPicture> MediaFileDecoder::DecodeNext() {
    if (void (*hook)() = media_file_decoder::g_beforeDecodeHook.load()) {
        hook();
    }
    if (!m_decoder.DecodeNext()) {
        return nullptr;
    }
    std::shared_ptr<DecodedPicture> picture = Convert();
    av_frame_unref(m_decoder.Frame());
    return picture;
}

void MediaFileDecoder::SeekTo(REFERENCE_TIME target) {
    if (!m_decoder.Seek(target, kReferenceTimePerSecond)) {
        // Media that cannot seek (a GIF, a stream without an index) starts again from its
        // beginning.
        std::string error;
        OpenInput(&error);
    }
}

void MediaFileDecoder::Run() {
    // After a seek, the newest picture not after the target waits here until a later one shows
    // that it is the one to show.
    std::shared_ptr<DecodedPicture> beforeTarget;
    std::optional<REFERENCE_TIME> target;
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] {
            return m_ending || m_seekTo || (!m_ended && m_queue.size() < kQueuedDecodedPictures);
        });
        if (m_ending) {
            return;
        }
        if (m_seekTo) {
            target = std::exchange(m_seekTo, std::nullopt);
            m_queue.clear();
            m_ended = false;
            beforeTarget.reset();
            lock.unlock();
            SeekTo(*target);
            lock.lock();
            continue;
        }
        const std::uint64_t generation = m_seekGeneration;
        lock.unlock();
        std::shared_ptr<DecodedPicture> picture = DecodeNext();
        lock.lock();
        if (generation != m_seekGeneration) {
            continue;  // a seek came meanwhile: the picture is of the old place
        }
        if (target && picture && picture->time <= *target) {
            beforeTarget = std::move(picture);
            continue;
        }
        target.reset();
        const bool end = picture == nullptr;
        for (auto* next : {&beforeTarget, &picture}) {
            if (*next) {
                m_newest = (*next)->time;
                m_queue.push_back(std::move(*next));
            }
        }
        m_ended = end;
        m_changed.notify_all();
    }
}

PictureForPosition MediaFileDecoder::PictureAt(REFERENCE_TIME position) {
    std::unique_lock lock(m_lock);
    const bool seeking = m_seekTo.has_value();
    const bool back = m_current && position < m_current->time;
    const bool ahead = !m_ended && position > m_newest + media_file_decoder::kSeekAhead;
    if (!seeking && (back || ahead)) {
        m_seekTo = position;
        ++m_seekGeneration;
        m_queue.clear();
        // What shows stays in the sink; until the new place decodes there is no picture to give,
        // so the seek is not asked for again.
        m_current.reset();
        m_newest = position;
        // The end reached belongs to the old place.
        m_ended = false;
        m_changed.notify_all();
        return {};
    }
    // A picture still being decoded is waited for a little: the graph shows every picture when
    // the decoder is only late, and skips pictures when it cannot keep up.
    const auto deadline = std::chrono::steady_clock::now() + media_file_decoder::kLateWait;
    for (;;) {
        bool taken = false;
        while (!m_queue.empty() && m_queue.front()->time <= position) {
            m_current = std::move(m_queue.front());
            m_queue.pop_front();
            taken = true;
        }
        // The first picture shows from the start, even when the file's first time is later.
        if (!m_current && !m_queue.empty()) {
            m_current = std::move(m_queue.front());
            m_queue.pop_front();
            taken = true;
        }
        if (taken) {
            m_changed.notify_all();
        }
        const bool current = !m_queue.empty() || m_ended || m_ending;
        if (current || m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            break;
        }
    }
    // Every picture not after the position was taken above, so a picture still queued is later.
    return {m_current, m_current && (!m_queue.empty() || m_ended)};
}

}  // namespace haldor::mediagraph
