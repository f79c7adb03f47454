// Where a source's sound goes: the sound-device text the source chose among the dialog's three,
// and the audio target of a running graph built from it.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CSettings;

// The dialog's sound-device text of index `sounddev` when that is 1 or 2 and the text is not
// empty, else that of index 0.
const CString& ChosenSoundDeviceText(const CSettings& dialogSettings, int sounddev);
// The `wasapi` attribute of that text's root element; empty when it has none or does not parse.
CString ChosenSoundDeviceEndpoint(const CSettings& dialogSettings, int sounddev);

// Sets the graph's "target\audio\wasapi", "DirectSound" and "WaveOut" from the root attributes of
// the source's chosen sound-device text, each only when not empty; a text that does not parse
// changes nothing. While the audio engine mixes the sources' sound the WASAPI target stays
// "custom", as the graph's configuration made it. S_OK; E_POINTER without a graph.
HRESULT BuildAudioTarget(const CVideoSourcePlace& settings, IJXMediaGraph* graph,
                         const CSettings& dialogSettings);
