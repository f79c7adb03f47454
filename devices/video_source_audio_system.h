// The system's own sound as a source: what the default playback device plays, captured as it
// leaves. Sources attach its engine audio as "audio:custom"; the dialog hands it to the audio
// engine's mix of the sources.
#pragma once

#include "engines/audio/audio_engine.h"
#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"

class CZorvicAudioEngineSourcesMix;

class CVideoSourceAudioSystem : public ComObject<IUnknown> {
public:
    // Registers the mix of the sources' sound with the audio engine, once (later calls answer
    // S_FALSE); E_POINTER without a mix or an engine.
    static HRESULT StartPushSource(CZorvicAudioEngineSourcesMix* sourcesMix,
                                   IZorvicAudioEngine* engine);

    // Sets up the capture of the default playback device; its failure goes to `*result` (no
    // playback device: the enumerator's answer), and the object keeps what it got so far.
    explicit CVideoSourceAudioSystem(HRESULT* result);

    ComPtr<IMMDeviceEnumerator> m_enumerator;
    ComPtr<IMMDevice> m_playbackDevice;
    ComPtr<IAudioClient> m_audioClient;  // on the playback device, for its loopback capture

private:
    HRESULT SetUpCapture();
};
