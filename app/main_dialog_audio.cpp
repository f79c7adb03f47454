// The main dialog's audio operations that the audio object keys call.
#include <vector>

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

HRESULT ReadObjectText(IZorvicAudioObject* object, const WCHAR* path, CString& text) {
    BSTR value = nullptr;
    HRESULT hr = object->ReadText(path, &value);
    text = CString(value, static_cast<int>(SysStringLen(value)));
    SysFreeString(value);
    return hr;
}

}  // namespace

HRESULT CHaldorDlg::BuildFinalMix() {
    // The final mix object is made by the audio set-up of the initialisation, which does not
    // exist yet; until it does there is no mix to rebuild.
    return S_OK;
}

HRESULT CHaldorDlg::SyncVolumeFromAudioObject(const CString& id, IZorvicAudioObject* object) {
    CString tag;
    HRESULT hr = ReadObjectText(object, u"tag", tag);
    if (FAILED(hr)) {
        return hr;
    }
    const bool microphone = tag == u"microphone";
    if (!microphone && tag != u"speakers") {
        return S_OK;
    }
    CString config;
    hr = ReadObjectText(object, u"effect:volume\\config", config);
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
