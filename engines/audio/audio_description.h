// An audio object's description: the `object` document and what it means to the engine (its
// id, source, levels, effects and, for a mix, its children). The meaning is read again after
// every change, so a refused change can leave the old document in place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/xml/xml_dom.h"

namespace haldor::audio {

// The largest description and the largest value text an object takes, in UTF-16 units.
inline constexpr std::size_t kMaxDescriptionChars = std::size_t{1} << 20;
inline constexpr std::size_t kMaxValueChars = std::size_t{64} << 10;

enum class SourceKind {
    DefaultRender,   // "default": loopback of the default render endpoint
    DefaultCapture,  // "default:1"
    Process,         // "pid:%u"
    Mix,             // "mix": the child objects
    Custom,          // "custom": samples pushed into the object's sink
    Endpoint,        // the id of a catalogue endpoint
};

// A child `object` of a mix: the id of the object it takes, at its level and switch.
struct MixChild {
    std::u16string id;
    float level = 1.0f;
    bool enabled = true;
};

struct AudioObjectModel {
    std::u16string id;
    std::u16string source;
    SourceKind kind = SourceKind::Mix;
    std::u16string tag;
    float level = 1.0f;  // the object's own `level` and `enable`
    bool enabled = true;
    float volume = 1.0f;                  // the "volume" effects' volume x enable, multiplied
    std::vector<float> channelVolumes;    // the "volumech" effect, per channel
    std::optional<LONGLONG> meterPeriod;  // a "meters" effect, 100-ns units
    std::vector<MixChild> children;

    float Gain() const { return enabled ? level * volume : 0.0f; }
};

// Parses a description. E_POINTER for null text, E_INVALIDARG for a text that is too long or not
// well-formed.
HRESULT ParseAudioDescription(const WCHAR* text, xml::DocumentPtr* document);

// What the document means. E_INVALIDARG when its root is not `object`, it has no id or no
// source, a "pid:" source has no process number, a level is no number or negative, or an
// effect's config is unusable (a bad volume, a period out of bounds, more than `maxChannels`
// channel volumes).
HRESULT ReadAudioObjectModel(const xml::Document& document, std::size_t maxChannels,
                             AudioObjectModel* model);

}  // namespace haldor::audio
