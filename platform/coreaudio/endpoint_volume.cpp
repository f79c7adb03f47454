#include "platform/coreaudio/endpoint_volume.h"

#include <optional>

#include "platform/coreaudio/sound_server.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::devices {
namespace {

std::size_t ChannelCountOf(const EndpointEntry& endpoint) {
    return endpoint.mixFormat ? endpoint.mixFormat->channels : 2;
}

}  // namespace

HRESULT GetEndpointVolume(const std::u16string& id, VolumeLevels* levels) {
    const HRESULT hr = WithEndpoint(id, [&](EndpointEntry& endpoint) {
        levels->master = endpoint.masterVolume;
        levels->mute = endpoint.mute;
        levels->channels = endpoint.channelVolumes;
        levels->channels.resize(ChannelCountOf(endpoint), 1.0f);
        return S_OK;
    });
    return hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) ? AUDCLNT_E_DEVICE_INVALIDATED : hr;
}

HRESULT SetEndpointVolume(const std::u16string& id, const VolumeLevels& levels) {
    const std::optional<EndpointEntry> endpoint = FindEndpoint(id);
    if (!endpoint) {
        return AUDCLNT_E_DEVICE_INVALIDATED;
    }
    if (levels.channels.size() != ChannelCountOf(*endpoint)) {
        return E_INVALIDARG;
    }
    if (!endpoint->serverName.empty()) {
        if (HRESULT hr = SetServerEndpointVolume(*endpoint, levels); FAILED(hr)) {
            return hr;
        }
    }
    const HRESULT hr = WithEndpoint(id, [&](EndpointEntry& entry) {
        entry.masterVolume = levels.master;
        entry.channelVolumes = levels.channels;
        entry.mute = levels.mute;
        return S_OK;
    });
    return hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) ? AUDCLNT_E_DEVICE_INVALIDATED : hr;
}

}  // namespace haldor::devices
