// Audio input mix devices: the sound devices the audio mix takes in, each with its level, switch,
// delay and track settings ("devices" element, one "dev" child per device).
#pragma once

#include <vector>

#include "common/xml/serialize_node.h"

// One input of the audio mix. A constructed device and one read from an element without
// attributes differ: level and enable start at 0 but read as 1.0 and 1 when missing.
class CJXAudioInputMixDev : public CXMLSerializable {
public:
    CJXAudioInputMixDev() = default;
    CJXAudioInputMixDev(const CString& id, double level, INT enable);

    // "id", "level", "enable", "hwlevel", "hwenable", "delay", "mix", "trackname". Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // "default" or "default:0" the default playback device, "default:1" the default input
    // device, "custom" the stream-only sound, anything else an audio endpoint id.
    CString id = u"default";
    double level = 0.0;     // mix level of the device's input pin
    INT enable = 0;         // input pin on (not 0) or off
    float hwlevel = -1.0f;  // endpoint master volume (0 to 1) to set; negative leaves it alone
    // Endpoint mute to set: 0 mutes, 1 to 254 unmute, 255 leaves it alone. Read as the low 8
    // bits of the stored number, so 256 reads as 0.
    BYTE hwenable = 255;
    INT64 delay = 0;    // delay handed to the mixing filter
    INT mix = 0;        // mix selector handed to the mixing filter
    CString trackname;  // empty lets the mix name the track
};

// The devices of the audio mix, in mix order.
class CJXAudioInputMixDevices : public CXMLSerializable {
public:
    // One "dev" child per device. Gives the list exchange's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    std::vector<CJXAudioInputMixDev> devices;
};
