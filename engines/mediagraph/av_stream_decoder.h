// The decoder of a media file's main stream of one kind (its pictures or its sound), opened to
// decode on its caller's thread alone: one source takes one core at most, however many play.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct AVCodecContext;
struct AVFormatContext;

namespace haldor::mediagraph {

// The best stream of `mediaType` (an AVMediaType) in `format` and its opened decoder in
// `*codec` (the caller frees it with avcodec_free_context, also after a failure); pictures
// above `maxPixels` are refused by the decoder.
// HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), with the reason, when there is none that decodes.
HRESULT OpenStreamDecoder(AVFormatContext* format, int mediaType, std::int64_t maxPixels,
                          int* stream, AVCodecContext** codec, std::string* error);

}  // namespace haldor::mediagraph
