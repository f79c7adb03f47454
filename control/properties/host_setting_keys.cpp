#include "control/properties/host_setting_keys.h"

#include "app/main_dialog.h"
#include "control/properties/field_key_handlers.h"
#include "outputs/cameras_share.h"

namespace host_setting_keys {

constexpr ULONG kHighestFreeControlMode = 2;

HRESULT FreeControlMode(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", dialog.m_freeControlMode);
        return S_OK;
    }
    const ULONG mode = static_cast<ULONG>(ParseLong(call.value.str(), 10));
    dialog.m_freeControlMode = mode > kHighestFreeControlMode ? 0 : static_cast<INT>(mode);
    dialog.LayoutAllViews();
    return S_OK;
}

// On: the service listens on the first free port from 2000, on the address the user configured
// (the loopback address unless they let other machines in).
HRESULT CameraSharing(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        CAutoLock lock(&dialog.m_camerasShareLock);
        call.value.Format(u"%d", dialog.m_camerasShare ? 1 : 0);
        return S_OK;
    }
    return dialog.SwitchCamerasShare(ParseLong(call.value.str(), 10) != 0 ? TRUE : FALSE);
}

// What the user's own clients of the sharing service prove themselves with: empty while sharing
// is off.
HRESULT CameraSharingSecret(CHaldorDlg& dialog, PropertyCall& call) {
    CAutoLock lock(&dialog.m_camerasShareLock);
    call.value = dialog.m_camerasShare ? dialog.m_camerasShareSecret : CString();
    return S_OK;
}

HRESULT Tooltips(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_tooltipsText;
        return S_OK;
    }
    dialog.m_tooltipsText = call.value;
    dialog.ApplyControlTexts();
    return S_OK;
}

template <CString CSettings::*text>
constexpr auto kSettingText = TextKey<&CHaldorDlg::m_settings, text>;

constexpr KeyRow kRows[] = {
    {u"freectrlmode", KeyMatch::kWhole, kTrustFull, kTrustFull, FreeControlMode,
     u"how the views' windows are laid out: 0 placed, 1 preview sized, 2 free"},
    {u"camshare", KeyMatch::kWhole, kTrustFull, kTrustFull, CameraSharing,
     u"whether the cameras are shared with other programs over TCP"},
    {u"camsharesecret", KeyMatch::kWhole, kTrustFull, kNoDirection, CameraSharingSecret,
     u"what a client of camera sharing proves itself with; empty while sharing is off"},
    {u"graphcontrol", KeyMatch::kWhole, kTrustFull, kTrustFull,
     kSettingText<&CSettings::m_graphControl>, u"the graph control text of source graphs"},
    {u"graphcontrolstream", KeyMatch::kWhole, kTrustFull, kTrustFull,
     kSettingText<&CSettings::m_streamGraphControl>, u"the graph control text of streams"},
    {u"graphcontrolreplay", KeyMatch::kWhole, kTrustFull, kTrustFull,
     kSettingText<&CSettings::m_replayGraphControl>, u"the graph control text of replays"},
    {u"graphrendererconfig", KeyMatch::kWhole, kTrustFull, kTrustFull,
     kSettingText<&CSettings::m_rendererConfiguration>, u"the renderer configuration"},
    {u"graphrendererdx11rformats", KeyMatch::kWhole, kTrustFull, kTrustFull,
     kSettingText<&CSettings::m_dx11rRendererFormats>, u"the formats renderers take"},
    {u"graphrendererdx11sformats", KeyMatch::kWhole, kTrustFull, kTrustFull,
     kSettingText<&CSettings::m_dx11sRendererFormats>, u"the formats shared renderers take"},
    {u"tooltips", KeyMatch::kWhole, kTrustFull, kTrustFull, Tooltips,
     u"the texts and tooltips of the native controls"},
};

}  // namespace host_setting_keys

bool IsHostSettingKey(PropertyKey key) {
    return AnyRowTakesKey(host_setting_keys::kRows, key);
}

std::span<const KeyRow> HostSettingKeyRows() {
    return host_setting_keys::kRows;
}

HRESULT DispatchHostSettingKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(host_setting_keys::kRows, dialog, call);
}
