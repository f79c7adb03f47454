// What the device catalogue holds: capture devices (with their filter, pins, formats, controls,
// crossbars and kernel-streaming values), audio endpoints, and display adapters. There is no
// capture or sound hardware here; these entries are the devices, and the DirectShow and Core
// Audio stand-ins answer from them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/guid.h"
#include "platform/dshow/capture_graph_builder.h"
#include "platform/dshow/filter_interfaces.h"

namespace haldor::devices {

// One media type a pin offers, with its format block as bytes.
struct MediaTypeEntry {
    GUID majortype{};
    GUID subtype{};
    GUID formattype{};
    bool fixedSizeSamples = true;
    bool temporalCompression = false;
    ULONG sampleSize = 0;
    std::vector<BYTE> format;
};

struct PinEntry {
    std::u16string id;
    std::u16string name;
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    GUID category{};            // PIN_CATEGORY_CAPTURE and the like; GUID_NULL for none
    bool streamConfig = false;  // answers IAMStreamConfig
    std::vector<MediaTypeEntry> mediaTypes;
    // The format in use (SetFormat changes it); none until one is set or chosen.
    std::optional<MediaTypeEntry> currentFormat;
    bool connected = false;  // ConnectionMediaType answers the current format
};

// The one output pin of a capture device: "0", named "Capture", configurable, offering `types`.
inline PinEntry CapturePin(std::vector<MediaTypeEntry> types = {}) {
    PinEntry pin;
    pin.id = u"0";
    pin.name = u"Capture";
    pin.direction = PINDIR_OUTPUT;
    pin.category = PIN_CATEGORY_CAPTURE;
    pin.streamConfig = true;
    pin.mediaTypes = std::move(types);
    return pin;
}

// One property of the camera or picture controls.
struct ControlEntry {
    long property = 0;
    long min = 0;
    long max = 0;
    long step = 1;
    long defaultValue = 0;
    long caps = 0;
    long value = 0;
    long flags = 0;
};

struct CrossbarPinEntry {
    long physicalType = 0;
    long related = -1;
};

struct CrossbarEntry {
    std::vector<CrossbarPinEntry> inputs;
    std::vector<CrossbarPinEntry> outputs;
    // Pairs (output, input) that may be routed; empty means any pair of the same kind (video
    // types below 4096, audio types from 4096).
    std::vector<std::pair<long, long>> allowedRoutes;
    std::vector<long> routing;  // per output: the input routed to it, or -1
};

// A kernel-streaming property value: the block a Get reads and a Set replaces. An instance
// prefix, when given, must begin the caller's instance data (vendor command codes travel there).
struct KsValueEntry {
    GUID set{};
    DWORD id = 0;
    std::optional<ULONG> node;  // set for extension-unit values reached through a topology node
    std::vector<BYTE> instancePrefix;
    std::vector<BYTE> value;
    bool settable = true;
};

// A kernel-streaming event a caller enabled with its event handle.
struct EnabledKsEvent {
    GUID set{};
    ULONG id = 0;
    HANDLE event = nullptr;
};

struct PropertyEntry {
    std::u16string name;
    std::optional<ULONG> number;  // a number (VT_UI4) when set, otherwise the text (VT_BSTR)
    std::u16string text;
};

struct DeviceEntry {
    GUID category{};
    std::u16string displayName;             // the moniker's display name: the device's identity
    std::vector<PropertyEntry> properties;  // the property bag (FriendlyName, DevicePath, ...)
    CLSID filterClass{};
    std::u16string filterName;
    std::vector<PinEntry> pins;
    std::vector<ControlEntry> cameraControls;  // answers IAMCameraControl when not empty
    std::vector<ControlEntry> videoProcAmp;    // answers IAMVideoProcAmp when not empty
    std::vector<CrossbarEntry> crossbars;
    std::optional<long> horizontalLocked;  // answers IAMAnalogVideoDecoder when set
    // The crossbar inputs that carry a picture. When set, the decoder is locked only while the
    // first video output of crossbar 0 is routed to one of them, and horizontalLocked is unused.
    std::vector<long> inputsWithSignal;
    std::vector<GUID> topologyNodes;     // node types; answers IKsTopologyInfo when set
    std::vector<KsValueEntry> ksValues;  // answers IKsPropertySet and IKsControl when set
    std::vector<EnabledKsEvent> enabledEvents;
    std::vector<IID> vendorInterfaces;                 // answered through registered vendor objects
    std::optional<std::array<long, 2>> droppedFrames;  // dropped, not dropped
    std::optional<double> mixLevel;                    // answers IAMAudioInputMixer when set
    bool mixEnabled = true;
    bool fileSource = false;  // answers IFileSourceFilter
    std::u16string loadedFile;
    // What its IFileSourceFilter opens (compared without case); empty: it opens anything.
    std::vector<std::u16string> loadableFiles;
    // A filter that is also made by its class id (CoCreateInstance of filterClass), as the
    // software filters of capture cards and the system's own filters are. The first device of a
    // class is the one made.
    bool createdByClass = false;
    // What a capture card's own filter reports of the devices its driver serves, through its
    // vendor interfaces (capture_card_interfaces.h): one description record per device, and the
    // record of its current state. Empty for other devices.
    std::vector<std::vector<BYTE>> vendorDeviceRecords;
    std::vector<BYTE> vendorStateRecord;
    // The delay the capture card's filter reports for its uncompressed and its compressed
    // stream, in milliseconds.
    std::array<LONG, 2> vendorDelays{0, 0};
    // The settings block of a capture card that takes a capture setting.
    std::vector<BYTE> vendorSettingsBlock;
    // The segmentation setting of the depth camera's green-screen filter.
    LONG greenScreenSegmentation = 0;
    // Facts the camera-consumers companion reads.
    std::vector<std::u16string> consumers;
    long usbSpeed = 0;
    std::u16string usbSpeedText;
    std::u16string associatedAudio;
    // The colour of a capture device's simulated picture; the media-graph engine draws its
    // test pattern from it.
    COLORREF testPatternColour = 0;
    // A device that encodes in hardware and dumps what it encodes: the dump its capture graph
    // reports ("source\hwdump"), "0" while the dump has not started. None for other devices.
    std::optional<std::u16string> hardwareDump;
};

enum class EndpointFlow { Render = 0, Capture = 1 };

constexpr DWORD kEndpointActive = 1;
constexpr DWORD kEndpointDisabled = 2;
constexpr DWORD kEndpointNotPresent = 4;
constexpr DWORD kEndpointUnplugged = 8;

struct MixFormatEntry {
    WORD tag = 0xFFFE;  // WAVE_FORMAT_EXTENSIBLE
    WORD channels = 2;
    DWORD samplesPerSec = 48000;
    WORD bitsPerSample = 32;
    WORD validBits = 32;
    DWORD channelMask = 0x3;
    GUID subFormat{};  // KSDATAFORMAT_SUBTYPE_IEEE_FLOAT when left empty by the builders
};

struct EndpointEntry {
    std::u16string id;
    std::u16string friendlyName;
    std::u16string interfaceFriendlyName;
    std::u16string deviceDescription;
    EndpointFlow flow = EndpointFlow::Render;
    DWORD state = kEndpointActive;
    std::array<bool, 3> defaultFor{};  // console, multimedia, communications
    std::optional<MixFormatEntry> mixFormat;
    std::u16string directSoundGuid;
    std::optional<ULONG> formFactor;
    std::u16string jackSubType;
    // The device the endpoint's connector 0 leads to, and that device's instance id.
    std::u16string topologyDeviceId;
    std::u16string topologyInstanceId;
    std::optional<UINT> waveNumber;  // the legacy waveIn/waveOut device number
    float masterVolume = 1.0f;
    bool mute = false;
    std::vector<float> channelVolumes;  // per channel; one per mix-format channel when empty
    // What a simulated capture endpoint hears, there being no sound card: a sine of this
    // frequency (Hz) on every channel; 0 is silence.
    float toneHz = 0.0f;
    // The names the machine's sound server knows the endpoint by: its sink or source, and for a
    // sink the source that hears what it plays. Empty for a simulated endpoint.
    std::string serverName;
    std::string serverMonitorName;
};

struct AdapterEntry {
    std::u16string description;
    LONGLONG luid = 0;
    std::u16string instancePath;
};

struct DeviceCatalogue {
    std::vector<DeviceEntry> devices;
    std::vector<EndpointEntry> endpoints;
    std::vector<AdapterEntry> adapters;
};

}  // namespace haldor::devices
