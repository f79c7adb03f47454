#include "engines/mediagraph/stream_encoders.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/bgra_to_i420.h"
#include "engines/mediagraph/shared_conversion.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace haldor::mediagraph {
namespace {

std::atomic<std::uint64_t> encoderConvertedPictures{0};

constexpr int kUnitsPerSecond = 10000000;
// Rows of the converted pictures start on this boundary, as the encoder's vector code likes.
constexpr int kPictureAlignment = 64;
constexpr int kRateDenominator = 1001;
// The preset when the host names none: live output must encode in real time.
constexpr const char* kDefaultPreset = "veryfast";
// Options whose values this writer sets itself: the frame times come from the graph's clock.
constexpr std::string_view kOwnContextOptions[] = {"time_base", "framerate", "width", "height",
                                                   "pix_fmt"};

// The picture rate one frame thread keeps up with, with room to spare on a busy core.
constexpr double kPixelsPerThreadSecond = 1280.0 * 720 * 30;

int AllowedCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) != 0) {
        return 1;
    }
    return std::max(1, CPU_COUNT(&cores));
}

// Frame times in whole 100-ns units stand for the usual rates: 333333 is 30 a second and 333667
// is 30000/1001, as players expect them.
AVRational FrameRateOf(REFERENCE_TIME frameTime) {
    return av_d2q(static_cast<double>(kUnitsPerSecond) / std::max<REFERENCE_TIME>(frameTime, 1),
                  kRateDenominator);
}

bool NamesOption(const CodecOptions& options, std::string_view name) {
    return std::any_of(options.begin(), options.end(),
                       [name](const auto& option) { return option.first == name; });
}

HRESULT Result(int error) {
    return error < 0 ? HresultFromAvError(error) : S_OK;
}

// Receives every packet the encoder has ready and hands it to the sink.
HRESULT DrainEncoder(AVCodecContext* context, AVPacket* packet, const PacketSink& sink) {
    for (;;) {
        int error = avcodec_receive_packet(context, packet);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) {
            return S_OK;
        }
        if (error < 0) {
            return HresultFromAvError(error);
        }
        sink(*packet, context->time_base);
        av_packet_unref(packet);
    }
}

HRESULT OpenEncoder(AVCodecContext* context, const AVCodec* codec, AVDictionary** options) {
    HRESULT hr = Result(avcodec_open2(context, codec, options));
    av_dict_free(options);
    return hr;
}

}  // namespace

HRESULT EncodableFormat(const EncodingSettings& encoding, const MediaFormat& requested,
                        MediaFormat* format) {
    *format = requested;
    format->width = format->width > 1 ? format->width & ~1 : format->width;
    format->height = format->height > 1 ? format->height & ~1 : format->height;
    if (!IsH264Codec(encoding.videoCodec)) {
        return kUnsupportedVideoCodec;
    }
    if (!IsAacCodec(encoding.audioCodec)) {
        return kUnsupportedAudioCodec;
    }
    return format->width < 2 || format->height < 2 || format->frameTime < 1 ? E_INVALIDARG : S_OK;
}

std::uint64_t ConvertedPictureCount() {
    return encoderConvertedPictures.load(std::memory_order_relaxed);
}

// ---- Video ----

int FrameThreadsFor(const MediaFormat& format, int cores) {
    const double pixelsPerSecond =
        static_cast<double>(format.width) * format.height * av_q2d(FrameRateOf(format.frameTime));
    const double needed = std::ceil(pixelsPerSecond / kPixelsPerThreadSecond);
    const int encodersOwn = std::max(1, cores * 3 / 2);
    return needed < encodersOwn ? std::max(1, static_cast<int>(needed)) : 0;
}

VideoStreamEncoder::~VideoStreamEncoder() {
    avcodec_free_context(&m_context);
    sws_freeContext(m_scaler);
    // Pictures other writers still hold keep the pool until they let go of them.
    av_buffer_pool_uninit(&m_pool);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

HRESULT VideoStreamEncoder::Open(const EncodingSettings& encoding, const MediaFormat& format,
                                 bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        return kUnsupportedVideoCodec;
    }
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The host's options first, so that the values below win over them.
    for (const auto& [name, value] : encoding.contextOptions) {
        if (std::find(std::begin(kOwnContextOptions), std::end(kOwnContextOptions), name) ==
            std::end(kOwnContextOptions)) {
            av_opt_set(m_context, name.c_str(), value.c_str(), 0);
        }
    }
    const AVRational frameTime = av_inv_q(FrameRateOf(format.frameTime));
    m_context->width = format.width;
    m_context->height = format.height;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->time_base = frameTime;
    m_context->framerate = av_inv_q(frameTime);
    SetBitrate(encoding.videoBitrate);
    if (!NamesOption(encoding.contextOptions, "threads") &&
        !NamesOption(encoding.codecOptions, "threads")) {
        m_context->thread_count = FrameThreadsFor(format, AllowedCores());
    }
    m_context->gop_size = std::max(
        1, static_cast<int>(encoding.keyFrameSeconds * kUnitsPerSecond / format.frameTime));
    if (globalHeader) {
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", kDefaultPreset, 0);
    for (const auto& [name, value] : encoding.codecOptions) {
        av_dict_set(&options, name.c_str(), value.c_str(), 0);
    }
    if (HRESULT hr = OpenEncoder(m_context, codec, &options); FAILED(hr)) {
        return hr;
    }
    const int pictureBytes = av_image_get_buffer_size(m_context->pix_fmt, format.width,
                                                      format.height, kPictureAlignment);
    if (pictureBytes < 0) {
        return HresultFromAvError(pictureBytes);
    }
    m_pool = av_buffer_pool_init(static_cast<std::size_t>(pictureBytes), nullptr);
    return m_pool == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT VideoStreamEncoder::Encode(const VideoPicture& picture, LONGLONG index, bool key,
                                   const PacketSink& sink) {
    HRESULT hr = picture.width == m_context->width && picture.height == m_context->height
                     ? Convert(picture)
                     : Scale(picture);
    if (SUCCEEDED(hr)) {
        m_frame->pts = index;
        m_frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        hr = Result(avcodec_send_frame(m_context, m_frame));
    }
    return FAILED(hr) ? hr : Drain(sink);
}

HRESULT VideoStreamEncoder::WritableFrame(AVFrame* frame) {
    // The encoder copies what it takes, so a lone writer fills the same memory every time.
    if (av_frame_is_writable(frame) && frame->width == m_context->width &&
        frame->height == m_context->height && frame->format == m_context->pix_fmt) {
        return S_OK;
    }
    av_frame_unref(frame);
    frame->buf[0] = av_buffer_pool_get(m_pool);
    if (frame->buf[0] == nullptr) {
        return E_OUTOFMEMORY;
    }
    frame->format = m_context->pix_fmt;
    frame->width = m_context->width;
    frame->height = m_context->height;
    const int filled =
        av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, m_context->pix_fmt,
                             frame->width, frame->height, kPictureAlignment);
    return filled < 0 ? HresultFromAvError(filled) : S_OK;
}

HRESULT VideoStreamEncoder::Convert(const VideoPicture& picture) {
    const auto convert = [this, &picture](AVFrame* frame) {
        HRESULT hr = WritableFrame(frame);
        if (SUCCEEDED(hr)) {
            encoderConvertedPictures.fetch_add(1, std::memory_order_relaxed);
            ConvertBgraToI420(picture.pixels, picture.stride, picture.width, picture.height,
                              {frame->data[0], frame->linesize[0], frame->data[1],
                               frame->linesize[1], frame->data[2], frame->linesize[2]});
        }
        return hr;
    };
    if (picture.conversion == nullptr) {
        return convert(m_frame);
    }
    return picture.conversion->Take(m_context->width, m_context->height, m_context->pix_fmt,
                                    convert, m_frame);
}

HRESULT VideoStreamEncoder::Scale(const VideoPicture& picture) {
    m_scaler = sws_getCachedContext(m_scaler, picture.width, picture.height, AV_PIX_FMT_BGRA,
                                    m_context->width, m_context->height, m_context->pix_fmt,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_scaler == nullptr) {
        return E_INVALIDARG;
    }
    if (HRESULT hr = WritableFrame(m_frame); FAILED(hr)) {
        return hr;
    }
    encoderConvertedPictures.fetch_add(1, std::memory_order_relaxed);
    const uint8_t* rows[] = {picture.pixels};
    const int strides[] = {picture.stride};
    sws_scale(m_scaler, rows, strides, 0, picture.height, m_frame->data, m_frame->linesize);
    return S_OK;
}

void VideoStreamEncoder::Flush(const PacketSink& sink) {
    if (m_context != nullptr && SUCCEEDED(Result(avcodec_send_frame(m_context, nullptr)))) {
        Drain(sink);
    }
}

void VideoStreamEncoder::SetBitrate(LONG bitsPerSecond) {
    // A steady rate, as a stream's server expects: at most the bit rate over any second. The
    // encoder compares these with its own at each picture and takes changed ones.
    m_context->bit_rate = bitsPerSecond;
    m_context->rc_max_rate = bitsPerSecond;
    m_context->rc_buffer_size = bitsPerSecond;
}

HRESULT VideoStreamEncoder::Drain(const PacketSink& sink) {
    return DrainEncoder(m_context, m_packet, sink);
}

// ---- Audio ----

AudioStreamEncoder::~AudioStreamEncoder() {
    avcodec_free_context(&m_context);
    swr_free(&m_converter);
    if (m_queue != nullptr) {
        av_audio_fifo_free(m_queue);
    }
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

HRESULT AudioStreamEncoder::Open(const EncodingSettings& encoding, const MediaFormat& format,
                                 bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) {
        return kUnsupportedAudioCodec;
    }
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr) {
        return E_OUTOFMEMORY;
    }
    av_channel_layout_default(&m_context->ch_layout, format.channels);
    m_context->sample_rate = format.sampleRate;
    m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_context->time_base = {1, format.sampleRate};
    m_context->bit_rate = encoding.audioBitrate;
    if (globalHeader) {
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    if (HRESULT hr = OpenEncoder(m_context, codec, &options); FAILED(hr)) {
        return hr;
    }
    int error = swr_alloc_set_opts2(&m_converter, &m_context->ch_layout, AV_SAMPLE_FMT_FLTP,
                                    format.sampleRate, &m_context->ch_layout, AV_SAMPLE_FMT_FLT,
                                    format.sampleRate, 0, nullptr);
    if (error < 0 || (error = swr_init(m_converter)) < 0) {
        return HresultFromAvError(error);
    }
    m_queue = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, format.channels, m_context->frame_size);
    if (m_queue == nullptr) {
        return E_OUTOFMEMORY;
    }
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->nb_samples = m_context->frame_size;
    m_frame->sample_rate = format.sampleRate;
    if (int copied = av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout);
        copied < 0) {
        return HresultFromAvError(copied);
    }
    return Result(av_frame_get_buffer(m_frame, 0));
}

HRESULT AudioStreamEncoder::Queue(const float* samples, LONG frames) {
    const int channels = m_context->ch_layout.nb_channels;
    std::vector<float> planar(static_cast<std::size_t>(frames) * channels);
    std::vector<uint8_t*> planes(channels);
    for (int channel = 0; channel < channels; ++channel) {
        planes[channel] = reinterpret_cast<uint8_t*>(planar.data() + channel * frames);
    }
    const uint8_t* input[] = {reinterpret_cast<const uint8_t*>(samples)};
    int converted = swr_convert(m_converter, planes.data(), frames, input, frames);
    if (converted < 0) {
        return HresultFromAvError(converted);
    }
    int written = av_audio_fifo_write(m_queue, reinterpret_cast<void**>(planes.data()), converted);
    return Result(written);
}

HRESULT AudioStreamEncoder::Encode(const AudioSamples& samples, LONGLONG position,
                                   const PacketSink& sink) {
    const int channels = m_context->ch_layout.nb_channels;
    const float* first = samples.samples;
    LONG frames = samples.frames;
    if (m_queueStart < 0) {
        m_queueStart = position;
    }
    const LONGLONG queuedEnd = m_queueStart + av_audio_fifo_size(m_queue);
    if (position < queuedEnd) {
        const LONGLONG overlap = std::min<LONGLONG>(queuedEnd - position, frames);
        first += overlap * channels;
        frames -= static_cast<LONG>(overlap);
    } else if (position > queuedEnd) {
        const LONG gap =
            static_cast<LONG>(std::min<LONGLONG>(position - queuedEnd, m_context->sample_rate));
        m_silence.assign(static_cast<std::size_t>(gap) * channels, 0.0f);
        // A longer gap is closed over the next calls, a second at a time.
        if (HRESULT hr = Queue(m_silence.data(), gap); FAILED(hr)) {
            return hr;
        }
    }
    if (frames > 0) {
        if (HRESULT hr = Queue(first, frames); FAILED(hr)) {
            return hr;
        }
    }
    return EncodeQueued(sink);
}

HRESULT AudioStreamEncoder::EncodeQueued(const PacketSink& sink) {
    const int frameSize = m_context->frame_size;
    while (av_audio_fifo_size(m_queue) >= frameSize) {
        if (HRESULT hr = Result(av_frame_make_writable(m_frame)); FAILED(hr)) {
            return hr;
        }
        int read = av_audio_fifo_read(m_queue, reinterpret_cast<void**>(m_frame->data), frameSize);
        if (read < frameSize) {
            return E_UNEXPECTED;
        }
        m_frame->pts = m_queueStart;
        m_queueStart += frameSize;
        if (HRESULT hr = Result(avcodec_send_frame(m_context, m_frame)); FAILED(hr)) {
            return hr;
        }
        if (HRESULT hr = Drain(sink); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

void AudioStreamEncoder::Flush(const PacketSink& sink) {
    if (m_context != nullptr && SUCCEEDED(Result(avcodec_send_frame(m_context, nullptr)))) {
        Drain(sink);
    }
}

HRESULT AudioStreamEncoder::Drain(const PacketSink& sink) {
    return DrainEncoder(m_context, m_packet, sink);
}

}  // namespace haldor::mediagraph
