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

// Names the audio-engine tracks of one recording, in slot order: playback and input devices are
// numbered separately, from 0, in the order their tracks come.
class AudioEngineTrackNamer {
public:
    // Fills the list of audio endpoints; asked once, when a source first names an endpoint.
    using EndpointEnumerator = std::function<HRESULT(CEnumWASAPI&)>;

    explicit AudioEngineTrackNamer(EndpointEnumerator enumerateEndpoints);

    // The name of the track whose audio object captures `source`: "default" or "default:N"
    // (N read as a number; 0 or none is a playback device, any other an input), "custom",
    // "mix", "pid:<process>", or an endpoint id. An endpoint not listed, or a text of none of
    // these kinds, is "Unknown device".
    CString NameFor(const CString& source);

private:
    CString NextPlayback();
    CString NextInput();
    const CEnumWASAPI_dev* FindEndpoint(const CString& id);

    EndpointEnumerator m_enumerateEndpoints;
    std::optional<CEnumWASAPI> m_endpoints;
    int m_playbackCount = 0;
    int m_inputCount = 0;
};
