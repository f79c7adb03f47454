#include "engines/mediagraph/media_destination.h"

#include "engines/mediagraph/av_errors.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace haldor::mediagraph {
namespace {

// A network call that waits longer than this fails, so a server that stops answering cannot
// hold the writer (and the graph's release) for good.
constexpr const char* kNetworkTimeoutMicroseconds = "5000000";

int AbortRequested(void* abort) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

HRESULT AddStream(AVFormatContext* context, const AVCodecContext& encoder,
                  const std::string& name) {
    AVStream* stream = avformat_new_stream(context, nullptr);
    if (stream == nullptr) {
        return E_OUTOFMEMORY;
    }
    stream->time_base = encoder.time_base;
    if (!name.empty()) {
        // The name MP4 files show for a track.
        av_dict_set(&stream->metadata, "handler_name", name.c_str(), 0);
    }
    int error = avcodec_parameters_from_context(stream->codecpar, &encoder);
    return error < 0 ? HresultFromAvError(error) : S_OK;
}

}  // namespace

HRESULT MediaDestination::Open(const std::string& address, bool network,
                               const std::string& container, const AVCodecContext& video,
                               const AVCodecContext& audio, const std::string& soundName,
                               const std::atomic<bool>& abort,
                               std::unique_ptr<MediaDestination>* out) {
    std::unique_ptr<MediaDestination> destination(new MediaDestination());
    int error = avformat_alloc_output_context2(&destination->m_context, nullptr, container.c_str(),
                                               address.c_str());
    if (error < 0 || destination->m_context == nullptr) {
        return E_INVALIDARG;
    }
    AVFormatContext* context = destination->m_context;
    if (network) {
        // Files are left out: they must be finished whatever happens to the streams.
        context->interrupt_callback = {AbortRequested,
                                       const_cast<void*>(static_cast<const void*>(&abort))};
    }
    // Without a program that keeps writing, what was written must already be in the file.
    context->flush_packets = 1;
    destination->m_copy = av_packet_alloc();
    if (destination->m_copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = AddStream(context, video, {});
    if (SUCCEEDED(hr)) {
        hr = AddStream(context, audio, soundName);
    }
    if (FAILED(hr)) {
        return hr;
    }
    AVDictionary* options = nullptr;
    if (network) {
        av_dict_set(&options, "rw_timeout", kNetworkTimeoutMicroseconds, 0);
    }
    error = avio_open2(&context->pb, address.c_str(), AVIO_FLAG_WRITE, &context->interrupt_callback,
                       &options);
    av_dict_free(&options);
    if (error < 0) {
        return HresultFromAvError(error);
    }
    error = avformat_write_header(context, nullptr);
    if (error < 0) {
        return HresultFromAvError(error);
    }
    destination->m_headerWritten = true;
    *out = std::move(destination);
    return S_OK;
}

MediaDestination::~MediaDestination() {
    Finish();
}

HRESULT MediaDestination::Write(const AVPacket& packet, int index, AVRational timeBase) {
    if (m_context == nullptr) {
        return E_UNEXPECTED;
    }
    int error = av_packet_ref(m_copy, &packet);
    if (error < 0) {
        return HresultFromAvError(error);
    }
    m_copy->stream_index = index;
    av_packet_rescale_ts(m_copy, timeBase, m_context->streams[index]->time_base);
    // Takes the copy's reference, whatever the result.
    error = av_interleaved_write_frame(m_context, m_copy);
    return error < 0 ? HresultFromAvError(error) : S_OK;
}

void MediaDestination::Finish() {
    if (m_context == nullptr) {
        return;
    }
    if (m_headerWritten) {
        av_write_trailer(m_context);
    }
    avio_closep(&m_context->pb);
    avformat_free_context(m_context);
    m_context = nullptr;
    av_packet_free(&m_copy);
}

}  // namespace haldor::mediagraph
