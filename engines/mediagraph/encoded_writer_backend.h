// The writer back end that really records: pictures encoded as H.264 (libx264) and sound as
// AAC, muxed into the target's container and written to its file and its stream address (FLV
// over RTMP). Pictures of another size than the recording's are scaled to it. Timestamps are
// the graph times the writer gives, counted from the recording's first picture.
//
// Commands, metadata and publishing requests for a channel have no way into these containers:
// Send answers E_NOTIMPL for them, except a recovery-frame request, which makes the next
// picture a key frame. Of the settings, only the track name is taken (for the sound).
#pragma once

#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

std::unique_ptr<WriterBackend> CreateEncodedWriterBackend();

}  // namespace haldor::mediagraph
