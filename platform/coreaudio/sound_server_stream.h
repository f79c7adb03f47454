// A stream on the sound server: a playback stream on a sink, or a record stream of a source or of
// a sink's monitor. It is made corked and runs between Start and Stop. Captured sound is taken
// from the library as it arrives (on the library's thread), stamped with the time it was heard
// (now less the stream's latency, which is negative for a monitor whose sound is not yet heard),
// and kept for the reader up to the stream's buffer.
#pragma once

#include <memory>

#include "platform/coreaudio/endpoint_stream.h"
#include "platform/coreaudio/sound_server_loop.h"

namespace haldor::devices::sound_server {

// With the loop's lock held and `context` ready: makes the stream and waits until it runs on
// the server. AUDCLNT_E_DEVICE_INVALIDATED when the server refuses it (the device is gone).
HRESULT OpenStreamLocked(const std::shared_ptr<ServerLoop>& loop, pa_context* context,
                         const EndpointEntry& endpoint, const StreamRequest& request,
                         std::shared_ptr<EndpointStream>* stream);

}  // namespace haldor::devices::sound_server
