// The writer back end of a frame target (file type "JXForkProc"): while a recording is open it
// serves the graph's pictures on the pipe "\\.\pipe\<channel>_VIDEO", the channel being the
// target text, to every client that connects (processes of this user only, as every pipe here).
//
// Each picture goes out in the pixel format its source was composed for (client_picture.h),
// after the graph's in-place effects that are switched on have changed it, as one "msg " frame:
// the header is the list text
//   frame=<number>{width=<w>,height=<h>,stride=<bytes>,subtype=<GUID>,time=<100 ns>}
// and the payload the picture's bytes. A client that has not read its last two pictures yet
// misses the next ones, so a slow client costs neither memory nor the others' pictures. The
// number of clients is reported whenever it changes. Sound is not served, and stream commands
// and settings mean nothing to a frame target.
#pragma once

#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

// Pictures a client may have waiting before it misses the next ones.
inline constexpr LONG kFramesWaitingPerClient = 2;

std::unique_ptr<WriterBackend> CreateFrameServerBackend();

// The pipe a frame target of `channel` serves.
std::u16string FrameServerPipeName(std::u16string_view channel);

}  // namespace haldor::mediagraph
