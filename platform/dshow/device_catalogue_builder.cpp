#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/media_type_entries.h"

namespace haldor::devices::testing {
namespace {

DeviceEntry CaptureDevice(const GUID& category, std::u16string displayName,
                          std::u16string friendlyName) {
    DeviceEntry device;
    device.category = category;
    device.displayName = std::move(displayName);
    device.filterName = friendlyName;
    device.properties.push_back({u"FriendlyName", std::nullopt, std::move(friendlyName)});
    device.pins.push_back(CapturePin());
    return device;
}

}  // namespace

CatalogueBuilder& CatalogueBuilder::Camera(std::u16string displayName,
                                           std::u16string friendlyName) {
    return Device(CaptureDevice(CLSID_VideoInputDeviceCategory, std::move(displayName),
                                std::move(friendlyName)));
}

CatalogueBuilder& CatalogueBuilder::Microphone(std::u16string displayName,
                                               std::u16string friendlyName,
                                               std::optional<ULONG> waveInId) {
    Device(CaptureDevice(CLSID_AudioInputDeviceCategory, std::move(displayName),
                         std::move(friendlyName)));
    if (waveInId) {
        Property(u"WaveInId", *waveInId);
    }
    return *this;
}

CatalogueBuilder& CatalogueBuilder::Device(DeviceEntry device) {
    m_catalogue.devices.push_back(std::move(device));
    return *this;
}

CatalogueBuilder& CatalogueBuilder::Property(std::u16string name, std::u16string text) {
    LastDevice().properties.push_back({std::move(name), std::nullopt, std::move(text)});
    return *this;
}

CatalogueBuilder& CatalogueBuilder::Property(std::u16string name, ULONG number) {
    LastDevice().properties.push_back({std::move(name), number, {}});
    return *this;
}

CatalogueBuilder& CatalogueBuilder::Pin(PinEntry pin) {
    LastDevice().pins.push_back(std::move(pin));
    return *this;
}

CatalogueBuilder& CatalogueBuilder::VideoFormat(const GUID& subtype, LONG width, LONG height,
                                                REFERENCE_TIME frameTime, int header,
                                                DWORD interlaceFlags) {
    return MediaType(MakeVideoType(subtype, width, height, frameTime, header, interlaceFlags));
}

CatalogueBuilder& CatalogueBuilder::AudioFormat(WORD channels, DWORD samplesPerSec,
                                                WORD bitsPerSample) {
    return MediaType(MakeAudioType(channels, samplesPerSec, bitsPerSample));
}

CatalogueBuilder& CatalogueBuilder::MediaType(MediaTypeEntry type) {
    LastPin().mediaTypes.push_back(std::move(type));
    return *this;
}

CatalogueBuilder& CatalogueBuilder::CameraControl(ControlEntry control) {
    LastDevice().cameraControls.push_back(control);
    return *this;
}

CatalogueBuilder& CatalogueBuilder::VideoProcAmp(ControlEntry control) {
    LastDevice().videoProcAmp.push_back(control);
    return *this;
}

CatalogueBuilder& CatalogueBuilder::Crossbar(CrossbarEntry crossbar) {
    crossbar.routing.resize(crossbar.outputs.size(), -1);
    LastDevice().crossbars.push_back(std::move(crossbar));
    return *this;
}

CatalogueBuilder& CatalogueBuilder::KsValue(KsValueEntry value) {
    LastDevice().ksValues.push_back(std::move(value));
    return *this;
}

CatalogueBuilder& CatalogueBuilder::Endpoint(EndpointEntry endpoint) {
    m_catalogue.endpoints.push_back(std::move(endpoint));
    return *this;
}

CatalogueBuilder& CatalogueBuilder::Adapter(AdapterEntry adapter) {
    m_catalogue.adapters.push_back(std::move(adapter));
    return *this;
}

void CatalogueBuilder::Install() const {
    SetCatalogue(m_catalogue);
}

DeviceEntry& CatalogueBuilder::LastDevice() {
    if (m_catalogue.devices.empty()) {
        m_catalogue.devices.emplace_back();
    }
    return m_catalogue.devices.back();
}

PinEntry& CatalogueBuilder::LastPin() {
    DeviceEntry& device = LastDevice();
    if (device.pins.empty()) {
        device.pins.push_back(CapturePin());
    }
    return device.pins.back();
}

}  // namespace haldor::devices::testing
