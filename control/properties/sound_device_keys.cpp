// The sound device and mixer control keys of the audio group: the sound device texts, the
// monitor, the capture switches, the volume ranges and the audio buttons of the scene panel.
#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "app/main_dialog.h"
#include "control/properties/sound_keys.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "records/object_id.h"
#include "scenes/scene_config.h"
#include "sources/source_audio_appliers.h"
#include "sources/video_source.h"

namespace {

constexpr std::u16string_view kSoundDeviceKey = u"sounddev";
constexpr UINT kSoundDeviceCount = 3;
// A volume slider's range reaches at least 100 percent.
constexpr LONG kLeastVolumeRange = 100;

// Each source once: a source in use renders to the new device; the preloaded graph of an unused
// capture device takes it as its sound target.
void ApplySoundDeviceToSources(CHaldorDlg& dialog) {
    for (const ComPtr<CVideoSource>& source : SourcesOfEveryScene(dialog.presentation)) {
        if (source->renderObject) {
            source->ApplyAudioRenderer();
            continue;
        }
        if (ClassifyDeviceSource(*source) != kCaptureDeviceSharingKind) {
            continue;
        }
        ComPtr<IJXMediaGraph> graph;
        {
            CAutoLock lock(&dialog.m_sourcesLock);
            const auto entry = dialog.m_preloadedSources.find(source->BuildObjectId());
            if (entry != dialog.m_preloadedSources.end()) {
                graph = entry->second.EffectiveGraph();
            }
        }
        if (graph) {
            BuildAudioTarget(*source, graph.Get(), dialog.m_settings);
        }
    }
}

// "sounddev" [':' n], n from 0 to 2 read as unsigned.
HRESULT SoundDeviceKey(CHaldorDlg& dialog, PropertyCall& call) {
    const int colon = call.key.Find(u':');
    const UINT number = colon < 0 ? 0 : ParseULong(call.key.str().substr(colon + 1), 10);
    if (number >= kSoundDeviceCount) {
        return E_INVALIDARG;
    }
    CString& device = dialog.m_settings.m_soundDeviceConfigurations[number];
    if (call.read) {
        call.value = device;
        return S_OK;
    }
    const bool changed = device != call.value;
    device = call.value;
    if (dialog.m_hWnd != nullptr && changed && dialog.m_settings.m_experimental.sndupdate != 0) {
        ApplySoundDeviceToSources(dialog);
    }
    return S_OK;
}

template <BOOL CSettings::*on, HRESULT (CHaldorDlg::*apply)(BOOL, INT)>
HRESULT CaptureSwitchKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_settings.*on != 0 ? u"1" : u"0";
        return S_OK;
    }
    return (dialog.*apply)(ParseLong(call.value.str(), 10) != 0, CHaldorDlg::kNoView);
}

template <DWORD CSettings::*range, HRESULT (CHaldorDlg::*apply)(INT)>
HRESULT VolumeRangeKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(dialog.m_settings.*range));
        return S_OK;
    }
    return (dialog.*apply)(std::max(ParseLong(call.value.str(), 10), kLeastVolumeRange));
}

// The microphone and speakers sliders and switches of the first view's scene panel.
std::array<CWnd*, 4> AudioButtons(CHaldorDlg& dialog) {
    CPropsDlg* panel = dialog.m_views.empty() ? nullptr : dialog.m_views[0]->m_scenePanel.get();
    if (panel == nullptr) {
        return {};
    }
    return {&panel->m_micVolume, &panel->m_micButton, &panel->m_speakerVolume,
            &panel->m_speakerButton};
}

// The count of audio buttons (at least 1) while any of them shows, else 0.
HRESULT AudioButtonsKey(CHaldorDlg& dialog, PropertyCall& call) {
    const std::array<CWnd*, 4> buttons = AudioButtons(dialog);
    DWORD& count = dialog.m_settings.m_audioButtons;
    if (call.read) {
        // A button's own visibility: the panel itself may be hidden behind the page.
        const bool shown = std::any_of(buttons.begin(), buttons.end(), [](CWnd* button) {
            return button != nullptr && button->m_hWnd != nullptr &&
                   (button->GetStyle() & WS_VISIBLE) != 0;
        });
        call.value.Format(u"%d", shown ? std::max(static_cast<INT>(count), 1) : 0);
        return S_OK;
    }
    const LONG wanted = ParseLong(call.value.str(), 10);
    if (wanted > 0) {
        count = static_cast<DWORD>(wanted);
    }
    for (CWnd* button : buttons) {
        if (button != nullptr && button->m_hWnd != nullptr) {
            button->ShowWindow(wanted >= 1 ? SW_SHOW : SW_HIDE);
        }
    }
    return S_OK;
}

// On: the device after the speakers mirrors the speakers' level and switch, and the list is
// applied to the input mix; without an input mix graph the list waits for the next build.
HRESULT SpeakersDuplicateKey(CHaldorDlg& dialog, PropertyCall& call) {
    CSettings& settings = dialog.m_settings;
    ReadWriteSwitch(call, settings.m_speakerButtonDuplicate);
    if (call.read || settings.m_speakerButtonDuplicate == 0) {
        return S_OK;
    }
    std::vector<CJXAudioInputMixDev>& devices = settings.m_audioInputMixDevices.devices;
    const DWORD speakers = settings.m_audioButtons;
    if (speakers > 0 && speakers < devices.size()) {
        devices[speakers].level = devices[speakers - 1].level;
        devices[speakers].enable = devices[speakers - 1].enable;
    }
    dialog.ApplyMixDevices();
    return S_OK;
}

HRESULT SoundMonitorKey(CHaldorDlg& dialog, PropertyCall& call) {
    CString& configuration = dialog.m_settings.m_soundMonitorConfiguration;
    if (call.read) {
        call.value = configuration;
        return S_OK;
    }
    configuration = call.value;
    return dialog.BuildMonitorGraph();
}

constexpr KeyRow kSoundDeviceRows[] = {
    {u"soundmon", KeyMatch::kWhole, kTrustLowest, kTrustFull, SoundMonitorKey,
     u"the sound monitor configuration"},
    {kSoundDeviceKey, KeyMatch::kWholeOrArgument, kTrustLowest, kTrustFull, SoundDeviceKey,
     u"sounddev[:N] (N from 0 to 2): a sound device configuration"},
    {u"capturemic", KeyMatch::kWhole, kTrustFull, kTrustFull,
     CaptureSwitchKey<&CSettings::m_captureMicrophone, &CHaldorDlg::SetMicEnable>,
     u"1: the microphone is captured"},
    {u"capturespk", KeyMatch::kWhole, kTrustFull, kTrustFull,
     CaptureSwitchKey<&CSettings::m_captureSpeakers, &CHaldorDlg::SetSpeakersEnable>,
     u"1: the speakers are captured"},
    {u"micvolrange", KeyMatch::kWhole, kTrustFull, kTrustFull,
     VolumeRangeKey<&CSettings::m_microphoneVolumeRange, &CHaldorDlg::SetMicVolumeRange>,
     u"the range of the microphone volume slider"},
    {u"spkvolrange", KeyMatch::kWhole, kTrustFull, kTrustFull,
     VolumeRangeKey<&CSettings::m_speakersVolumeRange, &CHaldorDlg::SetSpeakersVolumeRange>,
     u"the range of the speakers volume slider"},
    {u"showaudbtn", KeyMatch::kWhole, kTrustFull, kTrustFull, AudioButtonsKey,
     u"how many audio buttons the scene panel shows"},
    {u"audbtnspkdup", KeyMatch::kWhole, kTrustFull, kTrustFull, SpeakersDuplicateKey,
     u"1: the speakers button is shown twice"},
};

}  // namespace

std::vector<ComPtr<CVideoSource>> SourcesOfEveryScene(const CVideoPlacementXML& presentation) {
    std::vector<ComPtr<CVideoSource>> sources;
    std::set<const CVideoSource*> met;
    presentation.ForEachScene([&](const CVideoPlaceConfig* scene) {
        if (scene == nullptr) {
            return;
        }
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item->source && met.insert(item->source.Get()).second) {
                sources.push_back(item->source);
            }
        }
    });
    return sources;
}

std::span<const KeyRow> SoundDeviceKeyRows() {
    return kSoundDeviceRows;
}
