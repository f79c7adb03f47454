#include "platform/coreaudio/wave_devices.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/dshow/device_catalogue.h"

namespace {

using haldor::devices::EndpointFlow;

UINT CountOf(EndpointFlow flow) {
    UINT count = 0;
    for (const auto& endpoint : haldor::devices::GetCatalogue().endpoints) {
        if (endpoint.flow == flow && endpoint.waveNumber) {
            count = std::max(count, *endpoint.waveNumber + 1);
        }
    }
    return count;
}

std::optional<std::u16string> EndpointIdOf(EndpointFlow flow, UINT number) {
    for (const auto& endpoint : haldor::devices::GetCatalogue().endpoints) {
        if (endpoint.flow == flow && endpoint.waveNumber == number) {
            return endpoint.id;
        }
    }
    return std::nullopt;
}

MMRESULT Message(EndpointFlow flow, UINT_PTR number, UINT message, DWORD_PTR dw1, DWORD_PTR dw2) {
    if (number > 0xFFFFFFFFu) {
        return MMSYSERR_BADDEVICEID;
    }
    const std::optional<std::u16string> id = EndpointIdOf(flow, static_cast<UINT>(number));
    if (!id) {
        return MMSYSERR_BADDEVICEID;
    }
    const std::size_t bytes = (id->size() + 1) * sizeof(WCHAR);
    if (message == DRV_QUERYFUNCTIONINSTANCEIDSIZE) {
        if (dw1 == 0) {
            return MMSYSERR_INVALPARAM;
        }
        *reinterpret_cast<ULONG*>(dw1) = static_cast<ULONG>(bytes);
        return MMSYSERR_NOERROR;
    }
    if (message == DRV_QUERYFUNCTIONINSTANCEID) {
        if (dw1 == 0 || dw2 < bytes) {
            return MMSYSERR_INVALPARAM;
        }
        std::memcpy(reinterpret_cast<void*>(dw1), id->c_str(), bytes);
        return MMSYSERR_NOERROR;
    }
    return MMSYSERR_NOTSUPPORTED;
}

}  // namespace

UINT waveInGetNumDevs() {
    return CountOf(EndpointFlow::Capture);
}

UINT waveOutGetNumDevs() {
    return CountOf(EndpointFlow::Render);
}

MMRESULT waveInMessage(HWAVEIN device, UINT message, DWORD_PTR dw1, DWORD_PTR dw2) {
    return Message(EndpointFlow::Capture, reinterpret_cast<UINT_PTR>(device), message, dw1, dw2);
}

MMRESULT waveOutMessage(HWAVEOUT device, UINT message, DWORD_PTR dw1, DWORD_PTR dw2) {
    return Message(EndpointFlow::Render, reinterpret_cast<UINT_PTR>(device), message, dw1, dw2);
}
