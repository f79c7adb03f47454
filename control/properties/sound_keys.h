// The microphone, speaker, sound processing and sound device keys of the audio group (group 12),
// which DispatchAudioKeys hands on in the group's order: the microphone and speaker keys, the
// "sound_" keys, then (after the audio objects and the meters) the sound device and mixer
// control keys.
#pragma once

#include <string_view>
#include <vector>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"

class CHaldorDlg;
class CVideoPlacementXML;
class CVideoSource;

// "microphonedev", "microphonedevcaplatency", "microphonedev2", "microphonevol",
// "speakersvol", "microphonegain", "sounddsp".
bool IsMicrophoneKey(PropertyKey key);
HRESULT DispatchMicrophoneKeys(CHaldorDlg& dialog, PropertyCall& call);

// Keys that start with "sound_".
bool IsSoundProcessingKey(PropertyKey key);
HRESULT DispatchSoundProcessingKeys(CHaldorDlg& dialog, PropertyCall& call);

// "sounddev" [':' n], "soundmon", "capturemic", "capturespk", "micvolrange", "spkvolrange",
// "showaudbtn", "audbtnspkdup".
HRESULT DispatchSoundDeviceKeys(CHaldorDlg& dialog, PropertyCall& call);

// The source of every item of every scene (listed, by id, nested), each once, in the order they
// are met: what a new sound device is applied to.
std::vector<ComPtr<CVideoSource>> SourcesOfEveryScene(const CVideoPlacementXML& presentation);
