// What a file writer with a graph-splitter source records: the picture of the render object
// attached as "Splitter:Source", and the settings of the objects between that picture and the
// writer. An output's writer graph may instead read an encoder graph; the writer then reads
// that graph's own source and takes its video encoder's codec and parameters and its frame-rate
// converter's frame time. The encoder graph encodes nothing itself: each writer encodes, once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/named_objects.h"
#include "engines/render/picture_copy.h"
#include "engines/render/render_engine.h"

namespace haldor::mediagraph {

struct SplitterFeed {
    ComPtr<IRenderObject> picture;  // null: nothing to take pictures from
    // The picture's copy into the writer's own buffers; null when the object answers none.
    ComPtr<IRenderPictureCopy> pictureCopy;
    std::optional<std::u16string> codecName;
    std::optional<std::u16string> codecParameters;
    std::optional<REFERENCE_TIME> frameTime;
};

// Follows the attachments of a graph (and of the encoder graphs it reads, a few levels deep).
// Calls into the attached objects: never call it under a graph's lock.
SplitterFeed FindSplitterFeed(const NamedObjects& attached);

// The feed's current picture as top-down BGRA rows in `pixels`, resized to the picture: a buffer
// of the last picture's size is filled in place, without a block of its own in between. False
// when there is none.
bool TakePicture(const SplitterFeed& feed, std::vector<BYTE>& pixels, LONG& width, LONG& height);

}  // namespace haldor::mediagraph
