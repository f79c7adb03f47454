// The sources' own sound in the audio engine mode: each source gets a system-audio object of its
// own, whose streams the audio engine mixes.
#include "app/audio_system_source_factory.h"
#include "app/main_dialog.h"
#include "app/microphone_mix_format.h"
#include "devices/video_source_audio_system.h"

HRESULT CHaldorDlg::CreateSystemAudioSource(CVideoSourceAudioSystem** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    ComPtr<CVideoSourceAudioSystem> made;
    HRESULT hr = CreateAudioSystemSource(made.GetAddressOf());
    if (SUCCEEDED(hr)) {
        hr = made->AttachEngine(m_audioEngine.Get());
    }
    if (SUCCEEDED(hr)) {
        const WAVEFORMATEX format = MicrophoneMixFormat(m_settings);
        hr = made->Start(&format);
    }
    if (FAILED(hr)) {
        return hr;
    }
    *object = made.Detach();
    return S_OK;
}
