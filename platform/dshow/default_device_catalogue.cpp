// The catalogue the program ships with, and loading the user's catalogue file at start-up.
#include <atomic>
#include <filesystem>

#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_catalogue_file.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/environment/user_folder.h"

namespace haldor::devices {
namespace {

constexpr REFERENCE_TIME kThirtyFrames = 333333;

DeviceEntry DemoCamera(const std::u16string& microphone) {
    DeviceEntry camera;
    camera.category = CLSID_VideoInputDeviceCategory;
    camera.displayName =
        u"@device:pnp:\\\\?\\usb#vid_1d6b&pid_0102&mi_00#7&1a2b3c4d&0&0000#"
        u"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
    camera.filterName = u"Haldor Demo Camera";
    camera.properties = {{u"FriendlyName", std::nullopt, camera.filterName},
                         {u"DevicePath", std::nullopt, camera.displayName.substr(12)}};
    camera.pins.push_back(CapturePin({
        MakeVideoType(MEDIASUBTYPE_YUY2, 640, 480, kThirtyFrames),
        MakeVideoType(MEDIASUBTYPE_YUY2, 1280, 720, kThirtyFrames),
        MakeVideoType(MEDIASUBTYPE_MJPG, 1920, 1080, kThirtyFrames),
    }));
    camera.cameraControls = {
        {CameraControl_Zoom, 100, 500, 1, 100, CameraControl_Flags_Manual, 100,
         CameraControl_Flags_Manual},
        {CameraControl_Exposure, -11, -2, 1, -6, 3, -6, CameraControl_Flags_Auto},
        {CameraControl_Focus, 0, 255, 5, 0, 3, 0, CameraControl_Flags_Auto},
    };
    camera.videoProcAmp = {
        {VideoProcAmp_Brightness, 0, 255, 1, 128, VideoProcAmp_Flags_Manual, 128,
         VideoProcAmp_Flags_Manual},
        {VideoProcAmp_Contrast, 0, 255, 1, 128, VideoProcAmp_Flags_Manual, 128,
         VideoProcAmp_Flags_Manual},
    };
    camera.usbSpeed = 3;
    camera.usbSpeedText = u"USB 3.0";
    camera.associatedAudio = microphone;
    camera.testPatternColour = 0x00804020;
    return camera;
}

DeviceEntry DemoCaptureCard() {
    DeviceEntry card;
    card.category = CLSID_VideoInputDeviceCategory;
    card.displayName =
        u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001&subsys_a0011af2&rev_00#4&2f3b1c5&0&00e0#"
        u"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\{9b365890-165f-11d0-a195-0020afd156e4}";
    card.filterName = u"Haldor Demo Capture Card";
    card.properties = {{u"FriendlyName", std::nullopt, card.filterName},
                       {u"DevicePath", std::nullopt, card.displayName.substr(12)}};
    card.pins.push_back(CapturePin({
        MakeVideoType(MEDIASUBTYPE_YUY2, 1920, 1080, kThirtyFrames, 2),
        MakeVideoType(MEDIASUBTYPE_YUY2, 1280, 720, kThirtyFrames / 2, 2),
    }));
    CrossbarEntry crossbar;
    crossbar.inputs = {{PhysConn_Video_SerialDigital, 2},
                       {PhysConn_Video_Composite, 3},
                       {PhysConn_Audio_SPDIFDigital, 0},
                       {PhysConn_Audio_Line, 1}};
    crossbar.outputs = {{PhysConn_Video_VideoDecoder, 1}, {PhysConn_Audio_AudioDecoder, 0}};
    crossbar.routing = {0, 2};
    card.crossbars.push_back(crossbar);
    card.horizontalLocked = 1;
    card.testPatternColour = 0x00206040;
    return card;
}

DeviceEntry DemoMicrophone(const std::u16string& displayName) {
    DeviceEntry microphone;
    microphone.category = CLSID_AudioInputDeviceCategory;
    microphone.displayName = displayName;
    microphone.filterName = u"Microphone (Haldor Demo Camera)";
    microphone.properties = {{u"FriendlyName", std::nullopt, microphone.filterName},
                             {u"WaveInId", 0u, {}},
                             {u"CLSID", std::nullopt, u"{E30629D2-27E5-11CE-875D-00608CB78066}"}};
    microphone.pins.push_back(CapturePin({MakeAudioType(2, 48000, 16)}));
    microphone.mixLevel = 1.0;
    return microphone;
}

// The system's MPEG-2 demultiplexer, which every system has: made by its class id, as capture
// cards that deliver a transport stream need it.
DeviceEntry SystemDemultiplexer() {
    DeviceEntry demultiplexer;
    demultiplexer.category = CLSID_LegacyAmFilterCategory;
    demultiplexer.displayName =
        u"@device:sw:{083863F1-70DE-11D0-BD40-00A0C911CE86}\\{AFB6C280-2C41-11D3-8A60-"
        u"0000F81E0E4A}";
    demultiplexer.filterClass = CLSID_MPEG2Demultiplexer;
    demultiplexer.filterName = u"MPEG-2 Demultiplexer";
    demultiplexer.properties = {{u"FriendlyName", std::nullopt, demultiplexer.filterName}};
    demultiplexer.createdByClass = true;
    PinEntry input;
    input.id = u"MPEG-2 Stream";
    input.name = input.id;
    input.direction = PINDIR_INPUT;
    demultiplexer.pins.push_back(input);
    return demultiplexer;
}

// The system's PCM audio compressor (its ACM id is 1), which every system has: a replay buffer
// hands its sound through it.
DeviceEntry SystemPcmCompressor() {
    DeviceEntry compressor;
    compressor.category = CLSID_AudioCompressorCategory;
    compressor.displayName = u"@device:cm:{33D9A761-90C8-11D0-BD43-00A0C911CE86}\\PCM";
    compressor.filterName = u"PCM";
    compressor.properties = {{u"FriendlyName", std::nullopt, compressor.filterName},
                             {u"AcmId", 1u, {}}};
    // Sound in, the same sound out as 16-bit PCM.
    for (const PIN_DIRECTION direction : {PINDIR_INPUT, PINDIR_OUTPUT}) {
        PinEntry pin;
        pin.id = direction == PINDIR_INPUT ? u"In" : u"Out";
        pin.name = pin.id;
        pin.direction = direction;
        pin.mediaTypes = {MakeAudioType(2, 48000, 16)};
        compressor.pins.push_back(pin);
    }
    return compressor;
}

EndpointEntry DemoEndpoint(EndpointFlow flow) {
    const bool render = flow == EndpointFlow::Render;
    EndpointEntry endpoint;
    endpoint.id = render ? u"{0.0.0.00000000}.{4f1b6e3a-93a0-4c57-b2f4-6c2d8e0a7d10}"
                         : u"{0.0.1.00000000}.{8d2c7f4b-1e5a-4b86-9c3d-2a7e6f0b5c21}";
    endpoint.friendlyName =
        render ? u"Speakers (Haldor Demo Audio)" : u"Microphone (Haldor Demo Camera)";
    endpoint.interfaceFriendlyName = render ? u"Haldor Demo Audio" : u"Haldor Demo Camera";
    endpoint.deviceDescription = render ? u"Speakers" : u"Microphone";
    endpoint.flow = flow;
    endpoint.state = kEndpointActive;
    endpoint.defaultFor = {true, true, true};
    MixFormatEntry format;
    format.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    endpoint.mixFormat = format;
    endpoint.directSoundGuid = render ? u"{4F1B6E3A-93A0-4C57-B2F4-6C2D8E0A7D10}"
                                      : u"{8D2C7F4B-1E5A-4B86-9C3D-2A7E6F0B5C21}";
    endpoint.formFactor = render ? 1 : 4;  // speakers, microphone
    endpoint.topologyDeviceId = render ? u"{2}.\\\\?\\hdaudio#func_01&ven_1234&dev_0001#demo"
                                       : u"{2}.\\\\?\\usb#vid_1d6b&pid_0102&mi_02#demo";
    endpoint.topologyInstanceId = render ? u"HDAUDIO\\FUNC_01&VEN_1234&DEV_0001\\4&1&0&0001"
                                         : u"USB\\VID_1D6B&PID_0102&MI_02\\7&1A2B3C4D&0&0002";
    endpoint.waveNumber = 0;
    // The demo microphone hears nothing: every recording carries the microphone's sound, which
    // must not drown what the user records. A catalogue file gives a microphone a tone
    // ("toneHz") where one is wanted.
    return endpoint;
}

}  // namespace

DeviceCatalogue DefaultCatalogue() {
    const std::u16string microphone =
        u"@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave:"
        u"{8D2C7F4B-1E5A-4B86-9C3D-2A7E6F0B5C21}";
    DeviceCatalogue catalogue;
    catalogue.devices = {DemoCamera(microphone), DemoCaptureCard(), DemoMicrophone(microphone),
                         SystemDemultiplexer(), SystemPcmCompressor()};
    catalogue.endpoints = {DemoEndpoint(EndpointFlow::Render), DemoEndpoint(EndpointFlow::Capture)};
    catalogue.adapters = {{u"Haldor Virtual Display Adapter", 0x1000,
                           u"PCI\\VEN_1234&DEV_1111&SUBSYS_00000000&REV_02\\3&1&0&10"}};
    return catalogue;
}

namespace {

std::atomic<bool>& FileListsEndpoints() {
    static std::atomic<bool> lists{false};
    return lists;
}

}  // namespace

bool StartupCatalogueListsEndpoints() {
    return FileListsEndpoints().load();
}

HRESULT LoadStartupCatalogue(std::string* error) {
    DeviceCatalogue catalogue = DefaultCatalogue();
    FileListsEndpoints() = false;
    HRESULT hr = S_OK;
    const std::string folder = environment::UserFolderPath();
    if (!folder.empty()) {
        const std::string path = (std::filesystem::path(folder) / kCatalogueFileName).string();
        DeviceCatalogue fromFile;
        hr = ReadCatalogueFile(path, &fromFile, error);
        if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
            hr = S_OK;
        } else if (SUCCEEDED(hr)) {
            FileListsEndpoints() = !fromFile.endpoints.empty();
            catalogue = std::move(fromFile);
        }
    }
    SetCatalogue(std::move(catalogue));
    return hr;
}

}  // namespace haldor::devices
