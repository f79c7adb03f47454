// The microphone, speaker, sound processing and sound device keys of the audio group (group 12),
// which DispatchAudioKeys hands on in the group's order: the microphone and speaker keys, the
// "sound_" keys, then (after the audio objects and the meters) the sound device and mixer
// control keys.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"

class CHaldorDlg;
class CVideoPlacementXML;
class CVideoSource;

// "microphonedev", "microphonedevcaplatency", "microphonedev2", "microphonevol",
// "speakersvol", "microphonegain", "sounddsp".
std::span<const KeyRow> MicrophoneKeyRows();
// The "sound_" keys.
std::span<const KeyRow> SoundProcessingKeyRows();
// "sounddev" [':' n], "soundmon", "capturemic", "capturespk", "micvolrange", "spkvolrange",
// "showaudbtn", "audbtnspkdup".
std::span<const KeyRow> SoundDeviceKeyRows();

// The source of every item of every scene (listed, by id, nested), each once, in the order they
// are met: what a new sound device is applied to.
std::vector<ComPtr<CVideoSource>> SourcesOfEveryScene(const CVideoPlacementXML& presentation);
