// The names the recording tracks of a file carry, so that an editor shows what each track holds.
// With the audio engine each track's source object says what it captures ("source"); a track
// source may name itself ("custom\name"), which then wins.
#pragma once

#include <functional>
#include <optional>

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"
#include "records/audio_endpoint_records.h"

// The main mix written once more as a track of its own, for players that play only one track.
inline constexpr const WCHAR* kDuplicateMixTrackName = u"Mixed Audio (Duplicate Fix for WMP)";
// The track every writer's newest audio input gets first: the main mix.
inline constexpr const WCHAR* kMixedAudioTrackName = u"Mixed Audio";

// Names the audio tracks of one recording, in slot order: playback and input devices are
// numbered separately, from 0, in the order their tracks come.
class AudioEngineTrackNamer {
public:
    // Fills the list of audio endpoints; asked once, when a source first names an endpoint.
    using EndpointEnumerator = std::function<HRESULT(CEnumWASAPI&)>;

    // Which tracks are named. The two kinds came to tell devices apart differently:
    //  - AudioEngineObjects: the audio engine's objects by their "source": any "default:N" with
    //    N not 0 is an input, "mix" and "pid:" have names of their own, and the product's
    //    stream renderer is known by the endpoint's friendly name;
    //  - InputMixDevices: the input mix's device ids: only "default:1..." is an input, any other
    //    "default:N" an unknown device, and the stream renderer is known by its adapter's name.
    enum class Rules { AudioEngineObjects, InputMixDevices };

    explicit AudioEngineTrackNamer(EndpointEnumerator enumerateEndpoints,
                                   Rules rules = Rules::AudioEngineObjects);

    // The name of the track that captures `source`: "default" or "default:N", "custom", "mix",
    // "pid:<process>", or an endpoint id, by the rules above. An endpoint not listed, or a text
    // of none of these kinds, is "Unknown device".
    CString NameFor(const CString& source);

private:
    CString NextPlayback();
    CString NextInput();
    const CEnumWASAPI_dev* FindEndpoint(const CString& id);

    CString NameForDefaultDevice(const CString& source);

    EndpointEnumerator m_enumerateEndpoints;
    Rules m_rules;
    std::optional<CEnumWASAPI> m_endpoints;
    int m_playbackCount = 0;
    int m_inputCount = 0;
};
