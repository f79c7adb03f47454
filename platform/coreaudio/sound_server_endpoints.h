// What the sound server says of its devices, copied out of the library's callbacks, and the
// catalogue endpoints they make; and the server's volumes as the volume services see them.
#pragma once

#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

#include "platform/coreaudio/endpoint_stream.h"

namespace haldor::devices::sound_server {

struct ServerDevice {
    std::string name;
    std::string description;
    std::string productName;      // "device.product.name", may be empty
    std::string formFactor;       // "device.form_factor", may be empty
    std::string portDescription;  // the active port's, may be empty
    bool unplugged = false;       // the active port says nothing is plugged in
    std::string monitorName;      // a sink's monitor source
    bool isMonitor = false;       // a source that only hears a sink
    pa_sample_spec spec{};
    pa_channel_map channelMap{};
    pa_cvolume volume{};
    bool mute = false;
};

struct ServerSnapshot {
    std::string defaultSink;
    std::string defaultSource;
    std::vector<ServerDevice> sinks;
    std::vector<ServerDevice> sources;
};

// The endpoint id of a server sink or source.
std::u16string RenderEndpointId(const std::string& sinkName);
std::u16string CaptureEndpointId(const std::string& sourceName);

// The catalogue's endpoints for what the server has: every sink, then every source that is not
// a monitor, in the server's order.
std::vector<EndpointEntry> EndpointsOf(const ServerSnapshot& snapshot);

// A server volume as master and channel levels (the loudest channel is the master), and back.
VolumeLevels LevelsOf(const pa_cvolume& volume, bool mute);
pa_cvolume ServerVolumeOf(const VolumeLevels& levels, std::size_t channels);

}  // namespace haldor::devices::sound_server
