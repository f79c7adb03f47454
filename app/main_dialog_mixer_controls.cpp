// The microphone and speakers as the pages and the panels set them: their volume and capture
// switch go to the settings, to the mix's audio object of that tag and to the sliders and
// switches of every view's scene panel; the input mix device list comes whole from a page.
#include <algorithm>
#include <set>

#include "app/audio_object_text.h"
#include "app/main_dialog.h"
#include "common/xml/serialize_node.h"
#include "dialogs/props_dlg.h"
#include "scenes/haldor_view.h"

namespace {

constexpr const WCHAR* kVolumeConfigPath = u"effect:volume\\config";
// The entries of the input mix list that the start-up puts first: the default input device,
// then the default playback device.
constexpr std::size_t kMicrophoneMixEntry = 0;
constexpr std::size_t kSpeakersMixEntry = 1;

// The mix's audio object that plays this device; none when no object does.
IZorvicAudioObject* AudioObjectOfDevice(CHaldorDlg& dialog, const CString& device) {
    for (const auto& [id, object] : dialog.m_audioObjects) {
        CString source;
        if (object && SUCCEEDED(ReadAudioObjectText(object.Get(), u"source", source)) &&
            source == device) {
            return object.Get();
        }
    }
    return nullptr;
}

// Every scene panel whose windows exist, but the one of `exceptView` (the view the change came
// from, which shows it already; CHaldorDlg::kNoView for none).
template <typename Apply>
void ForEachOtherPanel(CHaldorDlg& dialog, INT exceptView, Apply apply) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view == nullptr || view->m_windowsCreated == 0 || view->m_number == exceptView ||
            view->m_scenePanel == nullptr) {
            continue;
        }
        apply(*view->m_scenePanel);
    }
}

// The device ids of the list, as a set: a page below full trust may change how the devices
// are mixed, never which devices are mixed.
std::multiset<CString> DeviceIds(const CJXAudioInputMixDevices& list) {
    std::multiset<CString> ids;
    for (const CJXAudioInputMixDev& device : list.devices) {
        ids.insert(device.id);
    }
    return ids;
}

}  // namespace

HRESULT CHaldorDlg::ApplyMixerChannel(bool microphone, INT exceptView) {
    const DWORD volume = microphone ? m_settings.m_microphoneVolume : m_settings.m_speakersVolume;
    const BOOL on = microphone ? m_settings.m_captureMicrophone : m_settings.m_captureSpeakers;
    const std::size_t entry = microphone ? kMicrophoneMixEntry : kSpeakersMixEntry;
    std::vector<CJXAudioInputMixDev>& devices = m_settings.m_audioInputMixDevices.devices;
    if (entry < devices.size()) {
        devices[entry].level = volume / 100.0;
        devices[entry].enable = on;
    }
    ForEachOtherPanel(*this, exceptView, [&](CPropsDlg& panel) {
        CSliderVol& slider = microphone ? panel.m_micVolume : panel.m_speakerVolume;
        CButtonSkin& button = microphone ? panel.m_micButton : panel.m_speakerButton;
        slider.SetPos(static_cast<int>(volume));
        button.SetCheckState(on != 0 ? 1 : 0, TRUE);
    });
    return BuildAudioDeviceMix();
}

HRESULT CHaldorDlg::BuildAudioDeviceMix() {
    HRESULT result = S_OK;
    for (const CJXAudioInputMixDev& device : m_settings.m_audioInputMixDevices.devices) {
        IZorvicAudioObject* object = AudioObjectOfDevice(*this, device.id);
        if (object == nullptr) {
            continue;
        }
        CString config;
        config.Format(u"volume:%f&enable:%d", device.level, device.enable != 0 ? 1 : 0);
        const HRESULT hr = object->SetText(kVolumeConfigPath, config);
        if (SUCCEEDED(result) && FAILED(hr)) {
            result = hr;
        }
    }
    return result;
}

HRESULT CHaldorDlg::SetMicVolume(INT volume, INT view) {
    m_settings.m_microphoneVolume = static_cast<DWORD>(std::max(volume, 0));
    return ApplyMixerChannel(true, view);
}

HRESULT CHaldorDlg::SetSpeakersVolume(INT volume, INT view) {
    m_settings.m_speakersVolume = static_cast<DWORD>(std::max(volume, 0));
    return ApplyMixerChannel(false, view);
}

HRESULT CHaldorDlg::SetMicEnable(BOOL on, INT view) {
    m_settings.m_captureMicrophone = on != 0 ? 1 : 0;
    return ApplyMixerChannel(true, view);
}

HRESULT CHaldorDlg::SetSpeakersEnable(BOOL on, INT view) {
    m_settings.m_captureSpeakers = on != 0 ? 1 : 0;
    return ApplyMixerChannel(false, view);
}

HRESULT CHaldorDlg::SetMicVolumeRange(INT range) {
    m_settings.m_microphoneVolumeRange = static_cast<DWORD>(std::max(range, 0));
    ForEachOtherPanel(*this, kNoView,
                      [&](CPropsDlg& panel) { panel.m_micVolume.SetRange(0, range, TRUE); });
    return S_OK;
}

HRESULT CHaldorDlg::SetSpeakersVolumeRange(INT range) {
    m_settings.m_speakersVolumeRange = static_cast<DWORD>(std::max(range, 0));
    ForEachOtherPanel(*this, kNoView,
                      [&](CPropsDlg& panel) { panel.m_speakerVolume.SetRange(0, range, TRUE); });
    return S_OK;
}

HRESULT CHaldorDlg::SetInputMixDevices(const CString& text, BOOL fullTrust) {
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(text, false)) {
        return E_INVALIDARG;
    }
    CXMLSerializeNode root = document.GetChild(u"devices", NODE_ELEMENT, false);
    CJXAudioInputMixDevices devices;
    if (!root.node || !devices.ExchangeXml(root)) {
        return E_INVALIDARG;
    }
    if (fullTrust == 0 && DeviceIds(devices) != DeviceIds(m_settings.m_audioInputMixDevices)) {
        return E_ACCESSDENIED;
    }
    m_settings.m_audioInputMixDevices = std::move(devices);
    if (m_hWnd == nullptr) {
        return S_OK;
    }
    return RebuildAudioGraphs();
}
