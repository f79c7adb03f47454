// The main dialog's audio operations that the audio object keys call.
#include <algorithm>
#include <vector>

#include "app/audio_object_text.h"
#include "app/main_dialog.h"
#include "common/util/text_split.h"
#include "platform/text/number_parse.h"

namespace {

// A volume factor (1 is full) as the settings' whole percent, truncated.
DWORD VolumePercent(double volume) {
    const double percent = volume * 100.0;
    if (!(percent > 0.0)) {
        return 0;
    }
    if (percent >= 4294967295.0) {
        return 0xFFFFFFFF;
    }
    return static_cast<DWORD>(percent);
}

}  // namespace

HRESULT CHaldorDlg::SyncVolumeFromAudioObject(const CString& id, IZorvicAudioObject* object) {
    // Outside the audio engine mode the input mix graph carries the microphone and speakers.
    if (m_settings.m_experimental.audioengine == 0) {
        return S_OK;
    }
    CString tag;
    HRESULT hr = ReadAudioObjectText(object, u"tag", tag);
    if (FAILED(hr)) {
        return hr;
    }
    const bool microphone = tag == u"microphone";
    if (!microphone && tag != u"speakers") {
        return S_OK;
    }
    CString config;
    hr = ReadAudioObjectText(object, u"effect:volume\\config", config);
    if (FAILED(hr)) {
        return hr;
    }
    // "volume:0.5&enable:1"; what is absent stays at full volume and on.
    double volume = 1.0;
    LONG enable = 1;
    std::vector<CString> settings;
    SplitStringToVector(settings, config, u'&');
    for (const CString& setting : settings) {
        CString name;
        CString value;
        SplitAtChar(name, value, setting, u':');
        if (name == u"volume") {
            volume = ParseDouble(value.str());
        } else if (name == u"enable") {
            enable = ParseLong(value.str(), 10);
        }
    }
    // The controls then write the volume back to every object of the same tag.
    const DWORD percent = VolumePercent(volume);
    if (microphone) {
        m_settings.m_microphoneVolume = percent;
        m_settings.m_captureMicrophone = enable;
        SetMicVolume(static_cast<INT>(std::min<DWORD>(percent, 0x7FFFFFFF)), kNoView);
        SetMicEnable(enable, kNoView);
    } else {
        m_settings.m_speakersVolume = percent;
        m_settings.m_captureSpeakers = enable;
        SetSpeakersVolume(static_cast<INT>(std::min<DWORD>(percent, 0x7FFFFFFF)), kNoView);
        SetSpeakersEnable(enable, kNoView);
    }
    return S_OK;
}
