// What an output's composition draws, read from its channel: the picture chosen, its size, how
// it is fitted and padded, and the pixel format and colour matrix of an output that the render
// engine hands over uncompressed.
#pragma once

#include "outputs/channel_description.h"
#include "outputs/streaming_output_set.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

// Makes `settings` the picture `channel` asks for, from the record's defaults on. A channel without
// a size (0 in the record) takes `dialogOutputSize`. A noise picture keeps no source, fit or pad; a
// channel with a hardware codec keeps the default pixel format, which that encoder chooses itself.
// The colour matrix is the channel's only when it asks for a pixel format. E_INVALIDARG for a
// negative view, `settings` then unchanged.
HRESULT ReadOutputPictureSettings(const ChannelDescription& channel, SIZE dialogOutputSize,
                                  CZorvicStreamingOutputSet& settings);
