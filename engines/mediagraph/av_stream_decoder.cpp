#include "engines/mediagraph/av_stream_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace haldor::mediagraph {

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

}  // namespace haldor::mediagraph
