#include "platform/coreaudio/sound_server_endpoints.h"

#include <algorithm>
#include <bit>

#include "platform/text/convert.h"

namespace haldor::devices::sound_server {
namespace {

// The speaker position bits of a channel, as a wave format's channel mask has them.
DWORD PositionMask(pa_channel_position_t position) {
    switch (position) {
        case PA_CHANNEL_POSITION_FRONT_LEFT:
            return 0x1;
        case PA_CHANNEL_POSITION_FRONT_RIGHT:
            return 0x2;
        case PA_CHANNEL_POSITION_FRONT_CENTER:
        case PA_CHANNEL_POSITION_MONO:
            return 0x4;
        case PA_CHANNEL_POSITION_LFE:
            return 0x8;
        case PA_CHANNEL_POSITION_REAR_LEFT:
            return 0x10;
        case PA_CHANNEL_POSITION_REAR_RIGHT:
            return 0x20;
        case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
            return 0x40;
        case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
            return 0x80;
        case PA_CHANNEL_POSITION_REAR_CENTER:
            return 0x100;
        case PA_CHANNEL_POSITION_SIDE_LEFT:
            return 0x200;
        case PA_CHANNEL_POSITION_SIDE_RIGHT:
            return 0x400;
        default:
            return 0;
    }
}

// The mask of a channel map; 0 (the channel count's usual mask) when some channel has no place
// of its own.
DWORD ChannelMaskOf(const pa_channel_map& map) {
    DWORD mask = 0;
    for (unsigned channel = 0; channel < map.channels; ++channel) {
        mask |= PositionMask(map.map[channel]);
    }
    return static_cast<unsigned>(std::popcount(mask)) == map.channels ? mask : 0;
}

// The form factor a device names: speakers 1, headphones 3, microphone 4, headset 5, handset 6;
// none for the others.
std::optional<ULONG> FormFactorOf(const std::string& name) {
    static const std::pair<const char*, ULONG> kFactors[] = {
        {"speaker", 1}, {"headphone", 3}, {"microphone", 4},
        {"webcam", 4},  {"headset", 5},   {"handset", 6},
    };
    for (const auto& [text, factor] : kFactors) {
        if (name == text) {
            return factor;
        }
    }
    return std::nullopt;
}

EndpointEntry EndpointOf(const ServerDevice& device, EndpointFlow flow, bool isDefault) {
    EndpointEntry endpoint;
    const bool render = flow == EndpointFlow::Render;
    endpoint.id = render ? RenderEndpointId(device.name) : CaptureEndpointId(device.name);
    endpoint.flow = flow;
    endpoint.friendlyName =
        Utf8ToUtf16(device.description.empty() ? device.name : device.description);
    endpoint.interfaceFriendlyName =
        device.productName.empty() ? endpoint.friendlyName : Utf8ToUtf16(device.productName);
    endpoint.deviceDescription = device.portDescription.empty()
                                     ? endpoint.friendlyName
                                     : Utf8ToUtf16(device.portDescription);
    endpoint.state = device.unplugged ? kEndpointUnplugged : kEndpointActive;
    endpoint.defaultFor = {isDefault, isDefault, isDefault};
    MixFormatEntry format;
    format.channels = device.spec.channels;
    format.samplesPerSec = device.spec.rate;
    format.channelMask = ChannelMaskOf(device.channelMap);
    format.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    endpoint.mixFormat = format;
    endpoint.formFactor = FormFactorOf(device.formFactor);
    const VolumeLevels levels = LevelsOf(device.volume, device.mute);
    endpoint.masterVolume = levels.master;
    endpoint.channelVolumes = levels.channels;
    endpoint.mute = levels.mute;
    endpoint.serverName = device.name;
    endpoint.serverMonitorName = device.monitorName;
    return endpoint;
}

}  // namespace

std::u16string RenderEndpointId(const std::string& sinkName) {
    return u"{0.0.0.00000000}.{" + Utf8ToUtf16(sinkName) + u"}";
}

std::u16string CaptureEndpointId(const std::string& sourceName) {
    return u"{0.0.1.00000000}.{" + Utf8ToUtf16(sourceName) + u"}";
}

std::vector<EndpointEntry> EndpointsOf(const ServerSnapshot& snapshot) {
    std::vector<EndpointEntry> endpoints;
    for (const ServerDevice& sink : snapshot.sinks) {
        endpoints.push_back(
            EndpointOf(sink, EndpointFlow::Render, sink.name == snapshot.defaultSink));
    }
    for (const ServerDevice& source : snapshot.sources) {
        if (!source.isMonitor) {
            endpoints.push_back(
                EndpointOf(source, EndpointFlow::Capture, source.name == snapshot.defaultSource));
        }
    }
    return endpoints;
}

VolumeLevels LevelsOf(const pa_cvolume& volume, bool mute) {
    VolumeLevels levels;
    levels.mute = mute;
    levels.channels.resize(volume.channels, 1.0f);
    float loudest = 0.0f;
    for (unsigned channel = 0; channel < volume.channels; ++channel) {
        loudest =
            std::max(loudest, static_cast<float>(pa_sw_volume_to_linear(volume.values[channel])));
    }
    levels.master = std::min(loudest, 1.0f);
    if (loudest > 0.0f) {
        for (unsigned channel = 0; channel < volume.channels; ++channel) {
            levels.channels[channel] = std::min(
                static_cast<float>(pa_sw_volume_to_linear(volume.values[channel])) / loudest, 1.0f);
        }
    }
    return levels;
}

pa_cvolume ServerVolumeOf(const VolumeLevels& levels, std::size_t channels) {
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = static_cast<uint8_t>(std::min<std::size_t>(channels, PA_CHANNELS_MAX));
    for (unsigned channel = 0; channel < volume.channels; ++channel) {
        const float own = channel < levels.channels.size() ? levels.channels[channel] : 1.0f;
        volume.values[channel] = pa_sw_volume_from_linear(static_cast<double>(levels.master * own));
    }
    return volume;
}

}  // namespace haldor::devices::sound_server
