#include "control/properties/studio_option_keys.h"

#include "app/main_dialog.h"
#include "common/util/environment_text.h"
#include "control/properties/field_key_handlers.h"
#include "control/properties/key_table.h"

namespace {

HRESULT CameraProcessingCacheKey(CHaldorDlg& dialog, PropertyCall& call) {
    CString& path = dialog.m_settings.m_smartCamCachePath;
    if (call.read) {
        call.value = path;
        return S_OK;
    }
    CString expanded;
    path = ExpandEnvironmentText(call.value, expanded) ? expanded : call.value;
    return S_OK;
}

constexpr KeyRow kStudioOptionRows[] = {
    {u"videoitemhtmlparams", KeyMatch::kWhole, kTrustFull, kTrustFull,
     TextKey<&CHaldorDlg::m_settings, &CSettings::m_itemHtmlParameters>,
     u"extra configuration of the item editor pages"},
    {u"oemallowed", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SignedKey<&CHaldorDlg::m_settings, &CSettings::m_oemAllowed>, u"the partner features allowed"},
    {u"smartcam:userid", KeyMatch::kWhole, kTrustFull, kTrustFull,
     Int64Key<&CHaldorDlg::m_settings, &CSettings::m_smartCamUserId>,
     u"the camera processing user id"},
    {u"smartcam:smdnn_device_flags", KeyMatch::kWhole, kTrustFull, kTrustFull,
     UnsignedKey<&CHaldorDlg::m_settings, &CSettings::m_smartCamDeviceFlags>,
     u"the camera processing device flags"},
    {u"smartcam:smdnn_cache_path", KeyMatch::kWhole, kTrustFull, kTrustFull,
     CameraProcessingCacheKey, u"the camera processing cache folder"},
    {u"slicrossfire", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SignedKey<&CHaldorDlg::m_settings, &CSettings::m_sliCrossFire>,
     u"the multi-adapter rendering switch"},
};

}  // namespace

std::span<const KeyRow> StudioOptionKeyRows() {
    return kStudioOptionRows;
}

bool IsStudioOptionKey(std::u16string_view key) {
    return AnyRowTakesKey(kStudioOptionRows, key);
}

HRESULT DispatchStudioOptionKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kStudioOptionRows, dialog, call);
}
