#include "engines/mediagraph/stream_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace haldor::mediagraph {
namespace stream_decoder {

// The best stream of `mediaType` in `format` and its opened decoder in `*codec` (the caller
// frees it, also after a failure).
HRESULT OpenStreamDecoder(AVFormatContext* format, int mediaType, std::int64_t maxPixels,
                          int* stream, AVCodecContext** codec, std::string* error) {
    const AVCodec* decoder = nullptr;
    const auto type = static_cast<AVMediaType>(mediaType);
    *stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (*stream < 0 || decoder == nullptr) {
        *error = type == AVMEDIA_TYPE_AUDIO ? "no sound stream that can be decoded"
                                            : "no video stream that can be decoded";
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    }
    *codec = avcodec_alloc_context3(decoder);
    if (*codec == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (avcodec_parameters_to_context(*codec, format->streams[*stream]->codecpar) < 0) {
        *error = "the stream's codec cannot be set up";
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    }
    (*codec)->max_pixels = maxPixels;
    (*codec)->thread_count = 1;
    if (avcodec_open2(*codec, decoder, nullptr) < 0) {
        *error = "the stream's decoder cannot be opened";
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    }
    return S_OK;
}

}  // namespace stream_decoder

StreamDecoder::~StreamDecoder() {
    Close();
}

HRESULT StreamDecoder::Open(std::u16string_view path, int mediaType, std::int64_t maxPixels,
                            std::string* error) {
    Close();
    auto input = std::make_unique<AvMediaInput>();
    HRESULT hr = input->OpenFile(path, error);
    if (SUCCEEDED(hr)) {
        hr = stream_decoder::OpenStreamDecoder(input->Format(), mediaType, maxPixels, &m_stream,
                                               &m_codec, error);
    }
    m_packet = SUCCEEDED(hr) ? av_packet_alloc() : nullptr;
    m_frame = SUCCEEDED(hr) ? av_frame_alloc() : nullptr;
    if (SUCCEEDED(hr) && (m_packet == nullptr || m_frame == nullptr)) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        // Nothing half-open stays: a file changed on disk may fail where it opened before.
        Close();
        return hr;
    }
    const AVStream& stream = *input->Format()->streams[m_stream];
    m_startPts = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
    m_draining = false;
    std::lock_guard lock(m_lock);
    m_input = std::move(input);
    m_reading = m_input.get();
    if (m_interrupted) {
        m_reading->Interrupt();
    }
    return S_OK;
}

void StreamDecoder::Close() {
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

void StreamDecoder::Interrupt() {
    std::lock_guard lock(m_lock);
    m_interrupted = true;
    if (m_reading != nullptr) {
        m_reading->Interrupt();
    }
}

bool StreamDecoder::DecodeNext() {
    if (m_codec == nullptr) {
        return false;
    }
    AVFormatContext* format = m_input->Format();
    for (;;) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == 0) {
            return true;
        }
        if (received != AVERROR(EAGAIN) || m_draining) {
            return false;
        }
        const int read = av_read_frame(format, m_packet);
        if (read < 0) {
            if (read == AVERROR_EXIT) {
                return false;  // interrupted
            }
            // The end of the file, or a damaged rest: what the decoder holds still comes out.
            avcodec_send_packet(m_codec, nullptr);
            m_draining = true;
            continue;
        }
        if (m_packet->stream_index == m_stream) {
            avcodec_send_packet(m_codec, m_packet);
        }
        av_packet_unref(m_packet);
    }
}

std::optional<std::int64_t> StreamDecoder::FrameTime(int perSecond) const {
    const std::int64_t pts = m_frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        return std::nullopt;
    }
    return av_rescale_q(pts - m_startPts, m_input->Format()->streams[m_stream]->time_base,
                        {1, perSecond});
}

bool StreamDecoder::Seek(std::int64_t at, int perSecond) {
    if (m_codec == nullptr) {
        return false;
    }
    const AVRational timeBase = m_input->Format()->streams[m_stream]->time_base;
    const std::int64_t pts = m_startPts + av_rescale_q(at, {1, perSecond}, timeBase);
    if (av_seek_frame(m_input->Format(), m_stream, pts, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    avcodec_flush_buffers(m_codec);
    m_draining = false;
    return true;
}

}  // namespace haldor::mediagraph
