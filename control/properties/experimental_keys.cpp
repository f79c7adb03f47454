#include "control/properties/experimental_keys.h"

#include "app/main_dialog.h"
#include "app/option_word.h"
#include "control/properties/eye_tracker_keys.h"
#include "control/properties/field_key_handlers.h"
#include "control/properties/key_table.h"

namespace {

// A bit of the feature word: "0" or "1"; any non-zero decimal sets it.
template <DWORD bit>
HRESULT FeatureBitKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%u", (dialog.m_featureWord & bit) != 0 ? 1u : 0u);
    } else if (ParseLong(call.value.str(), 10) != 0) {
        dialog.m_featureWord |= bit;
    } else {
        dialog.m_featureWord &= ~bit;
    }
    return S_OK;
}

// The audio graphs follow a change of how sound is mixed, once the dialog runs.
HRESULT RebuildAudioResources(CHaldorDlg& dialog, const PropertyCall& call) {
    if (!call.read && dialog.m_hWnd != nullptr) {
        dialog.OnAudioResources();
    }
    return S_OK;
}

HRESULT MultiTrackRecordingKey(CHaldorDlg& dialog, PropertyCall& call) {
    BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_experimental,
               &CSettings::Experimental::multitrackrec>(dialog, call);
    RebuildAudioResources(dialog, call);
    if (!call.read && dialog.m_hWnd != nullptr) {
        dialog.BuildMicrophoneGraph();
    }
    return S_OK;
}

HRESULT AudioEngineModeKey(CHaldorDlg& dialog, PropertyCall& call) {
    SignedKey<&CHaldorDlg::m_settings, &CSettings::m_experimental,
              &CSettings::Experimental::audioengine>(dialog, call);
    return RebuildAudioResources(dialog, call);
}

template <auto flag>
constexpr auto ExperimentalFlag =
    BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_experimental, flag>;

constexpr KeyRow kExperimentalRows[] = {
    {u"experimental:sndupdate", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ExperimentalFlag<&CSettings::Experimental::sndupdate>},
    {u"experimental:sndctrl", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ExperimentalFlag<&CSettings::Experimental::sndctrl>},
    {u"experimental:srcpropnewdlg", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ExperimentalFlag<&CSettings::Experimental::srcpropnewdlg>},
    {u"experimental:srcsel", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ExperimentalFlag<&CSettings::Experimental::srcsel>},
    {u"experimental:elgatom2ts", KeyMatch::kWhole, kTrustFull, kTrustFull,
     FeatureBitKey<kFeatureElgatoM2ts>},
    {u"experimental:allowevrforhdpvr", KeyMatch::kWhole, kTrustFull, kTrustFull,
     FeatureBitKey<kFeatureEvrForHdPvr>},
    {u"experimental:tobii", KeyMatch::kWhole, kTrustFull, kTrustFull, EyeTrackerRegistrationKey},
    {u"experimental:tobiiactive", KeyMatch::kWhole, kAnyLevel, kNoDirection, EyeTrackerStateKey},
    {u"experimental:zorvicter", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SignedKey<&CHaldorDlg::m_settings, &CSettings::m_experimental,
               &CSettings::Experimental::zorvicter>},
    {u"experimental:multitrackrec", KeyMatch::kWhole, kTrustFull, kTrustFull,
     MultiTrackRecordingKey},
    {u"experimental:presformat", KeyMatch::kWhole, kTrustFull, kTrustFull,
     UnsignedKey<&CHaldorDlg::m_settings, &CSettings::m_experimental,
                 &CSettings::Experimental::presformat>},
    {u"experimental:audioengine", KeyMatch::kWhole, kTrustFull, kTrustFull, AudioEngineModeKey},
};

}  // namespace

bool IsExperimentalKey(std::u16string_view key) {
    return key.starts_with(u"experimental:");
}

HRESULT DispatchExperimentalKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kExperimentalRows, dialog, call);
}
