// The audio appliers of sources: the delay and gain effects of the graph's audio stream and the
// output device of the graph's sound.
#include "sources/source_audio_appliers.h"

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "sources/effect_parts.h"
#include "sources/source_engine_description.h"
#include "sources/video_source.h"

namespace {

// The WASAPI target that stands for the audio engine's mix.
constexpr WCHAR kAudioEngineEndpoint[] = u"custom";

// Runs `apply` on the settings of the graph's effect `id`: S_FALSE without the graph or the
// effect, the query's failure when the effect lacks its settings.
template <class Apply>
HRESULT WithEffectSettings(IJXMediaGraph* graph, const WCHAR* id, Apply apply) {
    // Held for the call, as the source may let go of its graph meanwhile.
    const ComPtr<IJXMediaGraph> held(graph);
    if (!held) {
        return S_FALSE;
    }
    const ComPtr<IUnknown> part = FindEffectPart(*held.Get(), id);
    if (!part) {
        return S_FALSE;
    }
    ComPtr<IJXEffectSettings> settings;
    const HRESULT hr = QueryEffect(*part.Get(), settings);
    if (FAILED(hr)) {
        return hr;
    }
    apply(*settings.Get());
    return S_OK;
}

}  // namespace

const CString& ChosenSoundDeviceText(const CSettings& dialogSettings, int sounddev) {
    const auto& texts = dialogSettings.m_soundDeviceConfigurations;
    return texts[haldor::sources::ChooseSoundDeviceText(sounddev, texts[1], texts[2])];
}

CString ChosenSoundDeviceEndpoint(const CSettings& dialogSettings, int sounddev) {
    CJXXMLParser2 device;
    if (FAILED(device.LoadXml(ChosenSoundDeviceText(dialogSettings, sounddev).GetString()))) {
        return CString();
    }
    return device.GetValueString(u"wasapi", u"");
}

HRESULT BuildAudioTarget(const CVideoSourcePlace& settings, IJXMediaGraph* graph,
                         const CSettings& dialogSettings) {
    if (graph == nullptr) {
        return E_POINTER;
    }
    CJXXMLParser2 device;
    if (FAILED(
            device.LoadXml(ChosenSoundDeviceText(dialogSettings, settings.sounddev).GetString()))) {
        return S_OK;
    }
    struct AudioTarget {
        const WCHAR* attribute;
        const WCHAR* path;
        bool mixedByAudioEngine;
    };
    const bool audioEngine = dialogSettings.AudioEngineMixesSources();
    for (const AudioTarget& target :
         {AudioTarget{u"wasapi", u"target\\audio\\wasapi", true},
          AudioTarget{u"DirectSound", u"target\\audio\\DirectSound", false},
          AudioTarget{u"WaveOut", u"target\\audio\\WaveOut", false}}) {
        const CString value = device.GetValueString(target.attribute, u"");
        if (!value.IsEmpty()) {
            graph->SetText(target.path, audioEngine && target.mixedByAudioEngine
                                            ? kAudioEngineEndpoint
                                            : value.GetString());
        }
    }
    return S_OK;
}

HRESULT CVideoSource::ApplyAudioDelay() {
    return WithEffectSettings(EffectGraph(), u"JXAudioDelay", [this](IJXEffectSettings& effect) {
        effect.SetInt64(u"delay", AudioDelay < 1 ? 0 : AudioDelay);
        effect.SetInt(u"enable", AudioDelay > 0 ? 1 : 0);
    });
}

HRESULT CVideoSource::ApplyAudioGain() {
    return WithEffectSettings(EffectGraph(), u"JXAudioGain", [this](IJXEffectSettings& effect) {
        effect.SetInt(u"enable", AudioGainEnable != 0 ? 1 : 0);
        effect.SetInt(u"gain", AudioGain);
        effect.SetInt(u"latency", AudioGainLatency);
    });
}

HRESULT CVideoSource::ApplyAudioRenderer() {
    if (owner == nullptr) {
        return S_OK;
    }
    const CSettings& dialogSettings = owner->m_settings;
    if (IJXMediaGraph* graph = EffectGraph()) {
        BuildAudioTarget(*this, graph, dialogSettings);
    }
    if (renderObject) {
        const CString endpoint = ChosenSoundDeviceEndpoint(dialogSettings, sounddev);
        if (!endpoint.IsEmpty()) {
            renderObject->SetText(u"audio\\wasapi", dialogSettings.AudioEngineMixesSources()
                                                        ? kAudioEngineEndpoint
                                                        : endpoint.GetString());
        }
    }
    return S_OK;
}
