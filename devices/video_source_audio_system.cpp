#include "devices/video_source_audio_system.h"

#include "devices/audio_engine_sources_mix.h"
#include "platform/com/class_table.h"

CVideoSourceAudioSystem::CVideoSourceAudioSystem(HRESULT* result) {
    *result = SetUpCapture();
}

HRESULT CVideoSourceAudioSystem::StartPushSource(CZorvicAudioEngineSourcesMix* sourcesMix,
                                                 IZorvicAudioEngine* engine) {
    if (sourcesMix == nullptr) {
        return E_POINTER;
    }
    return sourcesMix->AttachEngine(engine);
}

HRESULT CVideoSourceAudioSystem::SetUpCapture() {
    HRESULT hr = CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                  uuidof<IMMDeviceEnumerator>(),
                                  reinterpret_cast<void**>(m_enumerator.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    hr = m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, m_playbackDevice.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    return m_playbackDevice->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                                      reinterpret_cast<void**>(m_audioClient.GetAddressOf()));
}
