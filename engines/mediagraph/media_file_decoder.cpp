#include "engines/mediagraph/media_file_decoder.h"

#include <algorithm>
#include <chrono>

#include "engines/engine_support/reference_time.h"
#include "engines/mediagraph/av_stream_decoder.h"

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

}  // namespace media_file_decoder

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
        if (m_reading != nullptr) {
            m_reading->Interrupt();
        }
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    CloseInput();
}

HRESULT MediaFileDecoder::OpenInput(std::string* error) {
    CloseInput();
    auto input = std::make_unique<AvMediaInput>();
    if (const HRESULT hr = input->OpenFile(m_path, error); FAILED(hr)) {
        return hr;
    }
    AVFormatContext* format = input->Format();
    HRESULT hr = OpenStreamDecoder(format, AVMEDIA_TYPE_VIDEO, kMaxDecodedPixels, &m_stream,
                                   &m_codec, error);
    m_packet = SUCCEEDED(hr) ? av_packet_alloc() : nullptr;
    m_frame = SUCCEEDED(hr) ? av_frame_alloc() : nullptr;
    if (SUCCEEDED(hr) && (m_packet == nullptr || m_frame == nullptr)) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        // Nothing half-open stays: a file changed on disk may fail where it opened before.
        CloseInput();
        return hr;
    }
    const AVStream& stream = *format->streams[m_stream];
    m_startPts = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
    m_draining = false;
    std::lock_guard lock(m_lock);
    m_input = std::move(input);
    m_reading = m_input.get();
    if (m_ending) {
        m_reading->Interrupt();
    }
    return S_OK;
}

void MediaFileDecoder::CloseInput() {
    sws_freeContext(std::exchange(m_scale, nullptr));
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    std::unique_ptr<AvMediaInput> input;
    {
        std::lock_guard lock(m_lock);
        m_reading = nullptr;
        input = std::move(m_input);
    }
}

std::shared_ptr<DecodedPicture> MediaFileDecoder::Convert() {
    const int width = m_frame->width;
    const int height = m_frame->height;
    if (width < 1 || height < 1 || width > kMaxDecodedSide || height > kMaxDecodedSide ||
        std::int64_t{width} * height > kMaxDecodedPixels) {
        return nullptr;
    }
    m_scale = sws_getCachedContext(m_scale, width, height,
                                   static_cast<AVPixelFormat>(m_frame->format), width, height,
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
    if (sws_scale(m_scale, m_frame->data, m_frame->linesize, 0, height, rows, strides) != height) {
        return nullptr;
    }
    const std::int64_t pts = m_frame->best_effort_timestamp != AV_NOPTS_VALUE
                                 ? m_frame->best_effort_timestamp
                                 : m_startPts;
    const AVRational timeBase = m_input->Format()->streams[m_stream]->time_base;
    picture->time = av_rescale_q(pts - m_startPts, timeBase, {1, kReferenceTimePerSecond});
    return picture;
}

std::shared_ptr<DecodedPicture> MediaFileDecoder::DecodeNext() {
    if (m_codec == nullptr) {
        return nullptr;
    }
    AVFormatContext* format = m_input->Format();
    for (;;) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == 0) {
            std::shared_ptr<DecodedPicture> picture = Convert();
            av_frame_unref(m_frame);
            return picture;
        }
        if (received != AVERROR(EAGAIN) || m_draining) {
            return nullptr;
        }
        const int read = av_read_frame(format, m_packet);
        if (read < 0) {
            if (read == AVERROR_EXIT) {
                return nullptr;  // interrupted: the decoder is ending
            }
            // The end of the file, or a damaged rest: what the decoder holds still comes out.
            avcodec_send_packet(m_codec, nullptr);
            m_draining = true;
            continue;
        }
        if (m_packet->stream_index == m_stream) {
            // A damaged packet is skipped; the pictures after it may still decode.
            avcodec_send_packet(m_codec, m_packet);
        }
        av_packet_unref(m_packet);
    }
}

void MediaFileDecoder::SeekTo(REFERENCE_TIME target) {
    if (m_codec != nullptr) {
        const AVRational timeBase = m_input->Format()->streams[m_stream]->time_base;
        const std::int64_t pts =
            m_startPts + av_rescale_q(target, {1, kReferenceTimePerSecond}, timeBase);
        if (av_seek_frame(m_input->Format(), m_stream, pts, AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(m_codec);
            m_draining = false;
            return;
        }
    }
    // Media that cannot seek (a GIF, a stream without an index) starts again from its beginning.
    std::string error;
    OpenInput(&error);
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

std::shared_ptr<const DecodedPicture> MediaFileDecoder::PictureAt(REFERENCE_TIME position) {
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
        m_changed.notify_all();
        return nullptr;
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
    return m_current;
}

}  // namespace haldor::mediagraph
