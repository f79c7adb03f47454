#include "engines/mediagraph/stream_dump_file.h"

#include <atomic>
#include <memory>

#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/host_filters.h"
#include "engines/mediagraph/media_destination.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

struct ContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, ContextFree>;

// A context that describes the stream to the muxer, times in 100 ns as the packets kept.
HRESULT DescribingContext(const AVCodecParameters& parameters, ContextPtr* out) {
    ContextPtr context(avcodec_alloc_context3(nullptr));
    if (!context) {
        return E_OUTOFMEMORY;
    }
    const int error = avcodec_parameters_to_context(context.get(), &parameters);
    if (error < 0) {
        return HresultFromAvError(error);
    }
    context->time_base = kReferenceTimeBase;
    *out = std::move(context);
    return S_OK;
}

LONGLONG DecodeTime(const AVPacket& packet) {
    return packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
}

HRESULT WriteShifted(MediaDestination& destination, const AVPacket& packet, int stream,
                     LONGLONG origin) {
    AVPacket* shifted = av_packet_clone(&packet);
    if (shifted == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (shifted->pts != AV_NOPTS_VALUE) {
        shifted->pts -= origin;
    }
    if (shifted->dts != AV_NOPTS_VALUE) {
        shifted->dts -= origin;
    }
    const HRESULT hr = destination.Write(*shifted, stream, kReferenceTimeBase);
    av_packet_free(&shifted);
    return hr;
}

HRESULT WriteDumpFile(std::u16string_view file, const DelayedPackets& video,
                      const DelayedPackets& audio) {
    if (!video.codec || video.packets.empty() || !audio.codec) {
        return HRESULT_FROM_WIN32(ERROR_NO_DATA);
    }
    ContextPtr videoContext;
    ContextPtr audioContext;
    HRESULT hr = DescribingContext(*video.codec, &videoContext);
    if (SUCCEEDED(hr)) {
        hr = DescribingContext(*audio.codec, &audioContext);
    }
    const std::atomic<bool> noAbort{false};
    std::unique_ptr<MediaDestination> destination;
    if (SUCCEEDED(hr)) {
        hr = MediaDestination::Open(Utf16ToUtf8(file), false, "mp4", *videoContext, *audioContext,
                                    {}, {}, noAbort, &destination);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // Both streams start at the first picture, a key frame; sound before it is left out.
    const LONGLONG origin = DecodeTime(*video.packets.front());
    std::size_t nextAudio = 0;
    while (nextAudio < audio.packets.size() && audio.packets[nextAudio]->pts < origin) {
        ++nextAudio;
    }
    std::size_t nextVideo = 0;
    while (SUCCEEDED(hr) &&
           (nextVideo < video.packets.size() || nextAudio < audio.packets.size())) {
        const bool takeVideo =
            nextAudio == audio.packets.size() ||
            (nextVideo < video.packets.size() &&
             DecodeTime(*video.packets[nextVideo]) <= DecodeTime(*audio.packets[nextAudio]));
        hr = takeVideo
                 ? WriteShifted(*destination, *video.packets[nextVideo++], kVideoStream, origin)
                 : WriteShifted(*destination, *audio.packets[nextAudio++], kAudioStream, origin);
    }
    const HRESULT finished = destination->Finish();
    return FAILED(hr) ? hr : FAILED(finished) ? finished : S_OK;
}

}  // namespace

std::optional<HRESULT> WriteStartedDumps(const std::vector<ComPtr<IUnknown>>& sources,
                                         std::u16string_view file) {
    std::vector<ComPtr<IStreamDumpPackets>> dumps;
    for (const ComPtr<IUnknown>& source : sources) {
        ComPtr<IStreamDumpPackets> dump;
        if (source && SUCCEEDED(source.As(&dump))) {
            if (!dump->DumpStarted()) {
                return std::nullopt;
            }
            dumps.push_back(std::move(dump));
        }
    }
    if (dumps.empty()) {
        return std::nullopt;
    }
    DelayedPackets video;
    DelayedPackets audio;
    for (const ComPtr<IStreamDumpPackets>& dump : dumps) {
        DelayedPackets taken;
        if (dump->TakeDumpedPackets(&taken) && taken.codec) {
            (taken.codec->codec_type == AVMEDIA_TYPE_VIDEO ? video : audio) = std::move(taken);
        }
    }
    return WriteDumpFile(file, video, audio);
}

}  // namespace haldor::mediagraph
