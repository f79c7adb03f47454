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
     ExperimentalFlag<&CSettings::Experimental::sndupdate>,
     u"1: a new sound device is applied to every source"},
    {u"experimental:sndctrl", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ExperimentalFlag<&CSettings::Experimental::sndctrl>, u"experimental sound control switch"},
    {u"experimental:srcpropnewdlg", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ExperimentalFlag<&CSettings::Experimental::srcpropnewdlg>,
     u"1: source properties open in the new dialog"},
    {u"experimental:srcsel", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ExperimentalFlag<&CSettings::Experimental::srcsel>, u"experimental source selection switch"},
    {u"experimental:elgatom2ts", KeyMatch::kWhole, kTrustFull, kTrustFull,
     FeatureBitKey<kFeatureElgatoM2ts>, u"1: capture cards may record transport streams"},
    {u"experimental:allowevrforhdpvr", KeyMatch::kWhole, kTrustFull, kTrustFull,
     FeatureBitKey<kFeatureEvrForHdPvr>, u"1: the enhanced renderer serves HD video recorders"},
    {u"experimental:tobii", KeyMatch::kWhole, kTrustFull, kTrustFull, EyeTrackerRegistrationKey,
     u"the eye tracker registration"},
    {u"experimental:tobiiactive", KeyMatch::kWhole, kAnyLevel, kNoDirection, EyeTrackerStateKey,
     u"1 while the eye tracker is active"},
    {u"experimental:zorvicter", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SignedKey<&CHaldorDlg::m_settings, &CSettings::m_experimental,
               &CSettings::Experimental::zorvicter>,
     u"experimental render engine switch"},
    {u"experimental:multitrackrec", KeyMatch::kWhole, kTrustFull, kTrustFull,
     MultiTrackRecordingKey, u"1: recordings carry several sound tracks"},
    {u"experimental:presformat", KeyMatch::kWhole, kTrustFull, kTrustFull,
     UnsignedKey<&CHaldorDlg::m_settings, &CSettings::m_experimental,
                 &CSettings::Experimental::presformat>,
     u"the presentation file format"},
    {u"experimental:audioengine", KeyMatch::kWhole, kTrustFull, kTrustFull, AudioEngineModeKey,
     u"the audio engine mode"},
};

}  // namespace

std::span<const KeyRow> ExperimentalKeyRows() {
    return kExperimentalRows;
}

bool IsExperimentalKey(std::u16string_view key) {
    return key.starts_with(u"experimental:");
}

HRESULT DispatchExperimentalKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kExperimentalRows, dialog, call);
}
