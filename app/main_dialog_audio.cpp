// The main dialog's audio operations that the audio object keys call.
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
    // Applying them to the mix and the views' controls comes with the audio set-up.
    if (microphone) {
        m_settings.m_microphoneVolume = VolumePercent(volume);
        m_settings.m_captureMicrophone = enable;
    } else {
        m_settings.m_speakersVolume = VolumePercent(volume);
        m_settings.m_captureSpeakers = enable;
    }
    return S_OK;
}
