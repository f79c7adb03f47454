#include "platform/coreaudio/endpoint_stream.h"

#include "platform/coreaudio/simulated_endpoint_sound.h"
#include "platform/coreaudio/sound_server.h"

namespace haldor::devices {

HRESULT OpenEndpointStream(const EndpointEntry& endpoint, const StreamRequest& request,
                           std::shared_ptr<EndpointStream>* stream) {
    if (endpoint.serverName.empty()) {
        return OpenSimulatedStream(endpoint, request, stream);
    }
    return OpenServerStream(endpoint, request, stream);
}

}  // namespace haldor::devices
