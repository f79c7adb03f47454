// What a file writer with a graph-splitter source records: the picture of the render object
// attached as "Splitter:SourceVideoGraph" (which the host attaches to switch a running output's
// picture), else as "Splitter:Source", and the settings of the objects between that picture and
// the writer. An output's writer graph may instead read an encoder graph; the writer then reads
// that graph's own source and takes its video encoder's codec and parameters and its frame-rate
// converter's frame time. The encoder graph encodes nothing itself: each writer encodes, once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/audio/audio_engine.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/named_objects.h"
#include "engines/render/picture_copy.h"
#include "engines/render/render_engine.h"

namespace haldor::mediagraph {

struct SplitterFeed {
    ComPtr<IRenderObject> picture;  // null: nothing to take pictures from
    // The picture's copy into the writer's own buffers; null when the object answers none.
    ComPtr<IRenderPictureCopy> pictureCopy;
    // The pixel format the picture is composed for ("bitmapinfoheader\biCompression").
    DWORD compression = 0;
    // The video encoder object whose settings the writer encodes with, and those settings.
    ComPtr<IJXEffectSettings> encoder;
    std::optional<std::u16string> codecName;
    std::optional<std::u16string> codecParameters;
    std::optional<REFERENCE_TIME> frameTime;
};

// The names a graph's picture source is attached under, the first present counting.
inline constexpr const WCHAR* kVideoSourceNames[] = {u"Splitter:SourceVideoGraph",
                                                     u"Splitter:Source"};

// The attached object a graph takes its pictures from; none when there is none.
ComPtr<IUnknown> VideoSourceOf(const NamedObjects& attached);

// The sound a graph records: the audio object or live audio graph attached as
// "Splitter:SourceAudioGraph"; none when nothing is attached there or it has no sound to read.
ComPtr<IZorvicAudioSampleReader> SoundSourceOf(const NamedObjects& attached);

// Follows the attachments of a graph (and of the encoder graphs it reads, a few levels deep).
// Calls into the attached objects: never call it under a graph's lock.
SplitterFeed FindSplitterFeed(const NamedObjects& attached);

// The picture object at the end of the chain from a graph's video source (VideoSourceOf); none
// when there is none. Calls into the objects, as FindSplitterFeed.
ComPtr<IRenderObject> FindSplitterPicture(IUnknown* videoSource);

// The encoder object's codec parameters now; none when it has none.
std::optional<std::u16string> CodecParametersOf(IJXEffectSettings* encoder);

// Makes `picture` the one the feed takes its pictures from (the host switched a running
// output's picture).
void SetFeedPicture(SplitterFeed& feed, ComPtr<IRenderObject> picture);

// The feed's current picture as top-down BGRA rows in `pixels`, resized to the picture: a buffer
// of the last picture's size is filled in place, without a block of its own in between. False
// when there is none. `serial` names the picture's content (IRenderPictureCopy), 0 when the
// picture object gives no name; `newestFrame` when the newest frame of a graph or browser it
// shows was due (platform clock), 0 when it shows none or the object cannot tell.
bool TakePicture(const SplitterFeed& feed, std::vector<BYTE>& pixels, LONG& width, LONG& height,
                 std::uint64_t& serial, REFERENCE_TIME& newestFrame);

}  // namespace haldor::mediagraph
