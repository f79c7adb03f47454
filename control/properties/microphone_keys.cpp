// The microphone and speaker keys of the audio group, and its "sound_" keys: the capture format
// and latency, the input mix devices, the volumes and the sound processing texts and switches.
#include <algorithm>
#include <array>
#include <initializer_list>

#include "app/create_by_class.h"
#include "app/main_dialog.h"
#include "app/microphone_mix_format.h"
#include "common/xml/serialize_node.h"
#include "control/properties/sound_keys.h"
#include "engines/companions/companion_interfaces.h"
#include "platform/text/number_parse.h"

namespace {

constexpr LONG kMicrophoneLatencyMinimum = 100;   // milliseconds
constexpr LONG kMicrophoneLatencyMaximum = 1000;  // milliseconds
constexpr LONGLONG kHundredNanosecondsPerMillisecond = 10000;
// The first piece of the microphone format names no device any more: it always reads "empty".
constexpr const WCHAR* kMicrophoneFormatWord = u"empty";

// "empty", then the rate when one is stored, then the channel count when both are.
HRESULT MicrophoneFormatKey(CHaldorDlg& dialog, PropertyCall& call) {
    std::array<DWORD, 2>& format = dialog.m_settings.m_microphoneDevice;
    if (call.read) {
        if (format[0] == 0) {
            call.value = kMicrophoneFormatWord;
        } else if (format[1] == 0) {
            call.value.Format(u"%s,%u", kMicrophoneFormatWord, format[0]);
        } else {
            call.value.Format(u"%s,%u,%u", kMicrophoneFormatWord, format[0], format[1]);
        }
        return S_OK;
    }
    // Pieces at every ','; the first is ignored, a missing one keeps its value.
    std::u16string_view rest = call.value.str();
    for (DWORD& field : format) {
        const std::size_t comma = rest.find(u',');
        if (comma == std::u16string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
        field = ParseULong(rest.substr(0, rest.find(u',')), 10);
    }
    if (dialog.m_hWnd != nullptr) {
        dialog.OnAudioResources();
        dialog.BuildMicrophoneGraph();
    }
    if (!dialog.m_audioEngine) {
        return S_OK;
    }
    const WAVEFORMATEX mixFormat = MicrophoneMixFormat(dialog.m_settings);
    const HRESULT hr = dialog.m_audioEngine->SetFormat(&mixFormat);
    return FAILED(hr) ? hr : S_OK;
}

// The latency in milliseconds, kept within 100 to 1000, then ',' and the capture options.
HRESULT MicrophoneLatencyKey(CHaldorDlg& dialog, PropertyCall& call) {
    CSettings& settings = dialog.m_settings;
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(settings.m_microphoneCaptureLatency));
        return S_OK;
    }
    const std::u16string_view text = call.value.str();
    const std::size_t comma = text.find(u',');
    const LONG latency = ParseLong(text.substr(0, comma), 10);
    settings.m_microphoneCaptureLatency = static_cast<DWORD>(
        std::clamp<LONG>(latency, kMicrophoneLatencyMinimum, kMicrophoneLatencyMaximum));
    if (comma != std::u16string_view::npos && comma + 1 < text.size()) {
        settings.m_microphoneBufferConfiguration = CString(text.substr(comma + 1));
    }
    dialog.OnAudioResources();
    dialog.BuildMicrophoneGraph();
    if (!dialog.m_audioEngine) {
        return S_OK;
    }
    const HRESULT hr = dialog.m_audioEngine->SetCaptureLatency(
        static_cast<LONGLONG>(settings.m_microphoneCaptureLatency) *
            kHundredNanosecondsPerMillisecond,
        settings.m_microphoneBufferConfiguration.GetString());
    return FAILED(hr) ? hr : S_OK;
}

// The input mix device list as a "devices" document.
HRESULT InputMixDevicesKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!call.read) {
        return dialog.SetInputMixDevices(call.value, call.level >= kTrustFull);
    }
    CXMLSerializeNode document(false, 0);
    HRESULT hr = document.NewDocument();
    if (FAILED(hr)) {
        return hr;
    }
    CXMLSerializeNode devices = document.GetChild(u"devices", NODE_ELEMENT, true);
    if (!dialog.m_settings.m_audioInputMixDevices.ExchangeXml(devices)) {
        return E_FAIL;
    }
    call.value = document.GetDocumentXml();
    return S_OK;
}

template <DWORD CSettings::*volume, HRESULT (CHaldorDlg::*apply)(INT, INT)>
HRESULT MixerVolumeKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(dialog.m_settings.*volume));
        return S_OK;
    }
    return (dialog.*apply)(ParseLong(call.value.str(), 10), CHaldorDlg::kNoView);
}

// A processing text: stored, then handed to its effect in the input mix.
template <CString CSettings::*field, const WCHAR* const* effect>
HRESULT ProcessingTextKey(CHaldorDlg& dialog, PropertyCall& call) {
    CString& text = dialog.m_settings.*field;
    if (call.read) {
        call.value = text;
        return S_OK;
    }
    text = call.value;
    dialog.ConfigureProcessingEffect(*effect, text);
    return S_OK;
}

// A processing switch: stored, and the meters rebuilt once the dialog has its window.
template <DWORD CSettings::*field>
HRESULT ProcessingSwitchKey(CHaldorDlg& dialog, PropertyCall& call) {
    ReadWriteSwitch(call, dialog.m_settings.*field);
    if (!call.read && dialog.m_hWnd != nullptr) {
        dialog.OnAudioResources();
    }
    return S_OK;
}

// Whether the noise-suppression hardware is there: the HRESULT of making the probe, or of its
// query, as an unsigned number ("0": supported).
HRESULT NoiseSuppressionSupportKey(CHaldorDlg&, PropertyCall& call) {
    ComPtr<IZorvicNoiseSuppressionProbe> probe;
    HRESULT hr = CreateByClass(CLSID_ZorvicNoiseSuppressionProbe, probe);
    if (SUCCEEDED(hr)) {
        hr = probe->IsSupported();
    }
    call.value.Format(u"%u", static_cast<UINT>(hr));
    return S_OK;
}

HRESULT NoiseSuppressionKey(CHaldorDlg& dialog, PropertyCall& call) {
    CString& configuration = dialog.m_settings.m_noiseSuppressionConfiguration;
    if (call.read) {
        call.value = configuration;
        return S_OK;
    }
    configuration = call.value;
    // A noise-suppression part that is missing leaves only the stored text.
    dialog.ConfigureProcessingEffect(CHaldorDlg::kNoiseSuppressionEffect, call.value);
    return S_OK;
}

HRESULT ActiveApplicationTrackingKey(CHaldorDlg& dialog, PropertyCall& call) {
    ReadWriteSwitch(call, dialog.m_settings.m_activeAppAudioTracking);
    if (!call.read && dialog.m_hWnd != nullptr) {
        dialog.BuildMicrophoneGraph();
    }
    return S_OK;
}

constexpr KeyRow kMicrophoneRows[] = {
    {u"microphonedev", KeyMatch::kWhole, kTrustFull, kTrustFull, MicrophoneFormatKey,
     u"the microphone capture format"},
    {u"microphonedevcaplatency", KeyMatch::kWhole, kTrustFull, kTrustFull, MicrophoneLatencyKey,
     u"the microphone capture latency in milliseconds"},
    {u"microphonedev2", KeyMatch::kWhole, kTrustLowest, kTrustBrowser, InputMixDevicesKey,
     u"the devices of the input mix (XML)"},
    {u"microphonevol", KeyMatch::kWhole, kTrustFull, kTrustFull,
     MixerVolumeKey<&CSettings::m_microphoneVolume, &CHaldorDlg::SetMicVolume>,
     u"the microphone volume"},
    {u"speakersvol", KeyMatch::kWhole, kTrustFull, kTrustFull,
     MixerVolumeKey<&CSettings::m_speakersVolume, &CHaldorDlg::SetSpeakersVolume>,
     u"the speakers volume"},
    {u"microphonegain", KeyMatch::kWhole, kTrustLowest, kTrustBrowser,
     ProcessingTextKey<&CSettings::m_microphoneGainConfiguration,
                       &CHaldorDlg::kMicrophoneGainEffect>,
     u"the microphone gain configuration"},
    {u"sounddsp", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ProcessingTextKey<&CSettings::m_soundDspConfiguration, &CHaldorDlg::kSoundDspEffect>,
     u"the sound processing configuration"},
};

constexpr KeyRow kSoundProcessingRows[] = {
    {u"sound_nsrtxvoicesupported", KeyMatch::kWhole, kTrustLowest, kNoDirection,
     NoiseSuppressionSupportKey, u"0 when noise-suppression hardware is there, else why not"},
    {u"sound_dspsox", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ProcessingTextKey<&CSettings::m_soundSoxDspConfiguration, &CHaldorDlg::kSoundSoxDspEffect>,
     u"the second sound processing configuration"},
    {u"sound_dspsoxenable", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ProcessingSwitchKey<&CSettings::m_soundSoxDsp>, u"1: the second sound processing is on"},
    {u"sound_ns", KeyMatch::kWhole, kTrustFull, kTrustFull, NoiseSuppressionKey,
     u"the noise-suppression configuration"},
    {u"sound_nsenable", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ProcessingSwitchKey<&CSettings::m_noiseSuppression>, u"1: noise suppression is on"},
    {u"sound_activeapptrack", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ActiveApplicationTrackingKey, u"1: the sound of the active application is tracked"},
};

}  // namespace

std::span<const KeyRow> MicrophoneKeyRows() {
    return kMicrophoneRows;
}

std::span<const KeyRow> SoundProcessingKeyRows() {
    return kSoundProcessingRows;
}
