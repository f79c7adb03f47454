// The microphone and speakers as the pages and the panels set them, and the input mix device list
// applied to the loopback-mix filters of the input mix graph and of the track graphs. The
// microphone is device n - 2 of the list and the speakers device n - 1, n being the audio button
// count; with the speakers duplicate on, device n mirrors the speakers.
#include <algorithm>
#include <initializer_list>

#include "app/main_dialog.h"
#include "common/xml/serialize_node.h"
#include "dialogs/props_dlg.h"
#include "outputs/track_names.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/capture_controls.h"
#include "records/audio_endpoint_records.h"
#include "scenes/haldor_view.h"

namespace {

constexpr const WCHAR* kVolumeConfigPath = u"effect:volume\\config";
constexpr BYTE kLeaveHardwareEnable = 255;

// Every view whose scene panel is shown.
template <typename Apply>
void ForEachShownPanel(CHaldorDlg& dialog, Apply apply) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view != nullptr && view->m_windowsCreated != 0 && view->m_scenePanel != nullptr) {
            apply(*view->m_scenePanel);
        }
    }
}

// Device `index` of the input mix list; none outside it.
CJXAudioInputMixDev* MixDevice(CHaldorDlg& dialog, LONGLONG index) {
    std::vector<CJXAudioInputMixDev>& devices = dialog.m_settings.m_audioInputMixDevices.devices;
    if (index < 0 || index >= static_cast<LONGLONG>(devices.size())) {
        return nullptr;
    }
    return &devices[static_cast<std::size_t>(index)];
}

LONGLONG AudioButtons(const CHaldorDlg& dialog) {
    return static_cast<LONGLONG>(dialog.m_settings.m_audioButtons);
}

// The volume switch of every audio engine object tagged as one of `tags`.
void SetTaggedVolumes(CHaldorDlg& dialog, std::initializer_list<const WCHAR*> tags, DWORD volume,
                      BOOL on) {
    CString config;
    config.Format(u"volume:%f&enable:%d", static_cast<double>(volume) / 100.0, on != 0 ? 1 : 0);
    for (const auto& [key, object] : dialog.m_audioObjects) {
        BSTR tag = nullptr;
        const HRESULT hr = object->ReadText(u"tag", &tag);
        const CString text(tag, static_cast<int>(SysStringLen(tag)));
        SysFreeString(tag);
        if (SUCCEEDED(hr) &&
            std::any_of(tags.begin(), tags.end(), [&](const WCHAR* t) { return text == t; })) {
            object->SetText(kVolumeConfigPath, config.GetString());
        }
    }
}

// Tells the page of the view whose scene panel the user moved which control moved: the switches
// as "scenedlg:N", the sliders as "view:N". The properties pass no view.
void TellView(CHaldorDlg& dialog, INT view, bool sceneDialog, const WCHAR* handler, int value) {
    if (view < 0) {
        return;
    }
    CString name;
    if (sceneDialog) {
        name.Format(u"scenedlg:%d", static_cast<int>(view));
    } else {
        name.Format(u"view:%d", static_cast<int>(view));
    }
    CString argument;
    argument.Format(u"%s,%d", handler, value);
    dialog.m_appEventQueue.PostAppOnEvent(name.GetString(), argument.GetString(), u"");
}

// The silent record of a mix slot the list does not reach.
CJXAudioInputMixDev SilentSlot() {
    return CJXAudioInputMixDev(u"default", 0.0, 0);
}

IUnknown* FindEffect(IJXMediaGraph* graph, const CString& name, ComPtr<IUnknown>& part) {
    if (graph == nullptr) {
        return nullptr;
    }
    CString path;
    path.Format(u"Effect:%s", name.GetString());
    if (FAILED(graph->FindPart(path.GetString(), 0, part.ReleaseAndGetAddressOf()))) {
        part.Reset();
    }
    return part.Get();
}

}  // namespace

HRESULT CHaldorDlg::ApplyMixDeviceToFilter(IUnknown* filter, const CJXAudioInputMixDev& device,
                                           BOOL mainFilter) {
    if (filter == nullptr) {
        return S_OK;
    }
    ComPtr<IFileSourceFilter> source;
    filter->QueryInterface(uuidof<IFileSourceFilter>(),
                           reinterpret_cast<void**>(source.GetAddressOf()));
    ComPtr<IJXLoopbackMixControl> control;
    filter->QueryInterface(uuidof<IJXLoopbackMixControl>(),
                           reinterpret_cast<void**>(control.GetAddressOf()));
    const bool custom = device.id == u"custom";
    if (control) {
        ComPtr<IUnknown> customSource;
        if (custom && m_audioProxyInput) {
            m_audioProxyInput->GetCustomSoundSource(customSource.GetAddressOf());
        }
        control->SetCustomSource(customSource.Get());
    }
    if (source && !custom) {
        source->Load(device.id.GetString(), nullptr);
    }
    ComPtr<IAMAudioInputMixer> mixer;
    if (SUCCEEDED(filter->QueryInterface(uuidof<IAMAudioInputMixer>(),
                                         reinterpret_cast<void**>(mixer.GetAddressOf())))) {
        mixer->put_Enable(device.enable);
        mixer->put_MixLevel(device.level);
    }
    ComPtr<ISimpleAudioVolume> endpointVolume;
    if (mainFilter != 0 && SUCCEEDED(filter->QueryInterface(
                               uuidof<ISimpleAudioVolume>(),
                               reinterpret_cast<void**>(endpointVolume.GetAddressOf())))) {
        if (device.hwlevel >= 0.0f) {
            endpointVolume->SetMasterVolume(device.hwlevel, nullptr);
        }
        if (device.hwenable != kLeaveHardwareEnable) {
            endpointVolume->SetMute(device.hwenable == 0, nullptr);
        }
    }
    if (control) {
        control->SetDelay(device.delay);
        control->SetMix(device.mix);
    }
    return S_OK;
}

HRESULT CHaldorDlg::ApplyMixDevices() {
    if (!m_microphoneGraph) {
        return E_UNEXPECTED;
    }
    const LONGLONG buttons = AudioButtons(*this);
    if (const CJXAudioInputMixDev* microphone =
            buttons >= 2 ? MixDevice(*this, buttons - 2) : nullptr) {
        m_settings.m_captureMicrophone = microphone->enable;
        ShowMicEnable(microphone->enable != 0);
        m_settings.m_microphoneVolume =
            static_cast<DWORD>(std::max(microphone->level * 100.0, 0.0));
        ShowMicVolume(static_cast<INT>(m_settings.m_microphoneVolume));
    }
    if (const CJXAudioInputMixDev* speakers =
            buttons >= 1 ? MixDevice(*this, buttons - 1) : nullptr) {
        m_settings.m_captureSpeakers = speakers->enable;
        ShowSpeakersEnable(speakers->enable != 0);
        m_settings.m_speakersVolume = static_cast<DWORD>(std::max(speakers->level * 100.0, 0.0));
        ShowSpeakersVolume(static_cast<INT>(m_settings.m_speakersVolume));
    }
    AudioEngineTrackNamer namer(&CEnumWASAPI::Enumerate,
                                AudioEngineTrackNamer::Rules::InputMixDevices);
    for (LONG slot = 0; slot < m_audioMixSlotCount; ++slot) {
        const CJXAudioInputMixDev* listed = MixDevice(*this, slot);
        const CJXAudioInputMixDev device = listed != nullptr ? *listed : SilentSlot();
        CString mainName;
        mainName.Format(u"JXFilterLoopbackMix%d", static_cast<int>(slot));
        ComPtr<IUnknown> mainFilter;
        FindEffect(m_microphoneGraph.Get(), mainName, mainFilter);
        ComPtr<IUnknown> trackFilter;
        const auto index = static_cast<std::size_t>(slot);
        IJXMediaGraph* const trackGraph =
            index < m_audioTrackGraphs.size() ? m_audioTrackGraphs[index].Get() : nullptr;
        if (trackGraph != nullptr) {
            FindEffect(trackGraph, u"JXFilterLoopbackMix", trackFilter);
            CString name = namer.NameFor(device.id);
            if (!device.trackname.IsEmpty()) {
                name = device.trackname;
            }
            trackGraph->SetText(u"custom\\name", name.GetString());
        }
        ApplyMixDeviceToFilter(mainFilter.Get(), device, TRUE);
        ApplyMixDeviceToFilter(trackFilter.Get(), device, FALSE);
    }
    return S_OK;
}

void CHaldorDlg::ShowMicEnable(bool on) {
    ForEachShownPanel(*this,
                      [&](CPropsDlg& panel) { panel.m_micButton.SetCheckState(on ? 1 : 0, TRUE); });
}

void CHaldorDlg::ShowMicVolume(INT volume) {
    ForEachShownPanel(*this, [&](CPropsDlg& panel) { panel.m_micVolume.SetPos(volume); });
}

void CHaldorDlg::ShowSpeakersEnable(bool on) {
    ForEachShownPanel(
        *this, [&](CPropsDlg& panel) { panel.m_speakerButton.SetCheckState(on ? 1 : 0, TRUE); });
}

void CHaldorDlg::ShowSpeakersVolume(INT volume) {
    ForEachShownPanel(*this, [&](CPropsDlg& panel) { panel.m_speakerVolume.SetPos(volume); });
}

HRESULT CHaldorDlg::SetMicEnable(BOOL on, INT view) {
    m_settings.m_captureMicrophone = on != 0 ? 1 : 0;
    ShowMicEnable(on != 0);
    const BOOL stored = m_settings.m_captureMicrophone;
    ApplyMixerChange(MixerSide::Microphone,
                     [&](CJXAudioInputMixDev& device) { device.enable = stored; },
                     {view, true, u"OnMicEnableClicked", stored});
    return S_OK;
}

HRESULT CHaldorDlg::SetMicVolume(INT volume, INT view) {
    m_settings.m_microphoneVolume = static_cast<DWORD>(std::max(volume, 0));
    ShowMicVolume(static_cast<INT>(m_settings.m_microphoneVolume));
    const DWORD stored = m_settings.m_microphoneVolume;
    ApplyMixerChange(MixerSide::Microphone,
                     [&](CJXAudioInputMixDev& device) { device.level = stored / 100.0; },
                     {view, false, u"OnMicVolumeChange", static_cast<int>(stored)});
    return S_OK;
}

HRESULT CHaldorDlg::SetSpeakersEnable(BOOL on, INT view) {
    m_settings.m_captureSpeakers = on != 0 ? 1 : 0;
    ShowSpeakersEnable(on != 0);
    const BOOL stored = m_settings.m_captureSpeakers;
    ApplyMixerChange(MixerSide::Speakers,
                     [&](CJXAudioInputMixDev& device) { device.enable = stored; },
                     {view, true, u"OnSpkEnableClicked", stored});
    return S_OK;
}

HRESULT CHaldorDlg::SetSpeakersVolume(INT volume, INT view) {
    m_settings.m_speakersVolume = static_cast<DWORD>(std::max(volume, 0));
    ShowSpeakersVolume(static_cast<INT>(m_settings.m_speakersVolume));
    const DWORD stored = m_settings.m_speakersVolume;
    ApplyMixerChange(MixerSide::Speakers,
                     [&](CJXAudioInputMixDev& device) { device.level = stored / 100.0; },
                     {view, false, u"OnSpkVolumeChange", static_cast<int>(stored)});
    return S_OK;
}

void CHaldorDlg::ApplyMixerChange(MixerSide side,
                                  const std::function<void(CJXAudioInputMixDev&)>& change,
                                  const MixerMove& move) {
    const LONGLONG buttons = AudioButtons(*this);
    const bool microphone = side == MixerSide::Microphone;
    if (microphone) {
        if (CJXAudioInputMixDev* device = buttons >= 2 ? MixDevice(*this, buttons - 2) : nullptr) {
            change(*device);
        }
    } else if (buttons >= 1) {
        // The speakers and, with the duplicate on, the device after them.
        if (CJXAudioInputMixDev* device = MixDevice(*this, buttons - 1)) {
            change(*device);
        }
        CJXAudioInputMixDev* duplicate =
            m_settings.m_speakerButtonDuplicate != 0 ? MixDevice(*this, buttons) : nullptr;
        if (duplicate != nullptr) {
            change(*duplicate);
        }
    }
    ApplyMixDevices();
    if (microphone) {
        SetTaggedVolumes(*this, {u"microphone"}, m_settings.m_microphoneVolume,
                         m_settings.m_captureMicrophone);
    } else {
        SetTaggedVolumes(*this, {u"speakers", u"speakersdup"}, m_settings.m_speakersVolume,
                         m_settings.m_captureSpeakers);
        BuildFinalMix();
    }
    TellView(*this, move.view, move.sceneDialog, move.handler, move.value);
    SaveSettings();
}

HRESULT CHaldorDlg::SetMicVolumeRange(INT range) {
    m_settings.m_microphoneVolumeRange = static_cast<DWORD>(std::max(range, 0));
    ForEachShownPanel(*this, [&](CPropsDlg& panel) { panel.m_micVolume.SetRange(0, range, TRUE); });
    return S_OK;
}

HRESULT CHaldorDlg::SetSpeakersVolumeRange(INT range) {
    m_settings.m_speakersVolumeRange = static_cast<DWORD>(std::max(range, 0));
    ForEachShownPanel(*this,
                      [&](CPropsDlg& panel) { panel.m_speakerVolume.SetRange(0, range, TRUE); });
    return S_OK;
}

HRESULT CHaldorDlg::SetInputMixDevices(const CString& text, BOOL fullTrust) {
    // A text that is no device list is refused whoever sends it: the user's list stays.
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(text, false)) {
        return E_INVALIDARG;
    }
    CXMLSerializeNode root = document.GetChild(u"devices", NODE_ELEMENT, false);
    CJXAudioInputMixDevices devices;
    if (!root.node || !devices.ExchangeXml(root)) {
        return E_INVALIDARG;
    }
    // Below full trust a page may change how the devices are mixed, never which are mixed.
    const std::vector<CJXAudioInputMixDev>& current = m_settings.m_audioInputMixDevices.devices;
    if (fullTrust == 0 &&
        !std::equal(devices.devices.begin(), devices.devices.end(), current.begin(), current.end(),
                    [](const CJXAudioInputMixDev& a, const CJXAudioInputMixDev& b) {
                        return a.id == b.id;
                    })) {
        return E_INVALIDARG;
    }
    m_settings.m_audioInputMixDevices = std::move(devices);
    const auto length = static_cast<LONG>(m_settings.m_audioInputMixDevices.devices.size());
    if (m_audioMixSlotCount >= length && m_microphoneGraph) {
        return ApplyMixDevices();
    }
    m_audioMixSlotCount = std::max(m_audioMixSlotCount, length);
    if (m_hWnd == nullptr) {
        return S_OK;
    }
    return RebuildAudioGraphs();
}
