// Reaching the Core Audio stand-in from tests: the endpoint enumerator, an endpoint's audio
// client with a started stream, and a client's services. Each failure fails the running test.
// Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"

namespace haldor::devices::testing {

inline ComPtr<IMMDeviceEnumerator> DeviceEnumerator() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    EXPECT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               uuidof<IMMDeviceEnumerator>(),
                               reinterpret_cast<void**>(enumerator.GetAddressOf())),
              S_OK);
    return enumerator;
}

// The audio client of the endpoint `id`, not initialised.
inline ComPtr<IAudioClient> AudioClientOf(const std::u16string& id) {
    ComPtr<IMMDevice> device;
    ComPtr<IAudioClient> client;
    ComPtr<IMMDeviceEnumerator> enumerator = DeviceEnumerator();
    EXPECT_EQ(enumerator->GetDevice(id.c_str(), device.GetAddressOf()), S_OK);
    if (device) {
        EXPECT_EQ(device->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                                   reinterpret_cast<void**>(client.GetAddressOf())),
                  S_OK);
    }
    return client;
}

// The audio client of the endpoint `id` with a shared stream of `format` (`flags`,
// `buffer` long), started.
inline ComPtr<IAudioClient> StartedClientOf(const std::u16string& id, const WAVEFORMATEX& format,
                                            DWORD flags, REFERENCE_TIME buffer) {
    ComPtr<IAudioClient> client = AudioClientOf(id);
    if (client) {
        EXPECT_EQ(client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, buffer, 0, &format, nullptr),
                  S_OK);
        EXPECT_EQ(client->Start(), S_OK);
    }
    return client;
}

template <class Service>
ComPtr<Service> ServiceOf(IAudioClient* client) {
    ComPtr<Service> service;
    EXPECT_EQ(
        client->GetService(uuidof<Service>(), reinterpret_cast<void**>(service.GetAddressOf())),
        S_OK);
    return service;
}

}  // namespace haldor::devices::testing
