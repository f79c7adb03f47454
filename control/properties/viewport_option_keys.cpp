#include "control/properties/viewport_option_keys.h"

#include "app/main_dialog.h"
#include "control/properties/field_key_handlers.h"
#include "control/properties/key_table.h"

namespace {

template <auto option>
constexpr auto ViewportSwitch = BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_viewport, option>;

constexpr KeyRow kViewportOptionRows[] = {
    {u"vpshowsrcprop", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SignedKey<&CHaldorDlg::m_settings, &CSettings::m_viewport,
               &CSettings::Viewport::showSourceProperties>,
     u"1: the viewport shows source properties"},
    {u"vpselsrclocked", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ViewportSwitch<&CSettings::Viewport::selectLockedSources>,
     u"1: locked sources can be selected in the viewport"},
    {u"vpallowfilesdrop", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ViewportSwitch<&CSettings::Viewport::allowFilesDrop>,
     u"1: files may be dropped on the viewport"},
    {u"vpallowsrccrop", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ViewportSwitch<&CSettings::Viewport::allowSourceCrop>,
     u"1: sources may be cropped in the viewport"},
    {u"vpallowsrcrotate", KeyMatch::kWhole, kTrustFull, kTrustFull,
     ViewportSwitch<&CSettings::Viewport::allowSourceRotate>,
     u"1: sources may be rotated in the viewport"},
};

}  // namespace

std::span<const KeyRow> ViewportOptionKeyRows() {
    return kViewportOptionRows;
}

bool IsViewportOptionKey(std::u16string_view key) {
    return key.starts_with(u"vp");
}

HRESULT DispatchViewportOptionKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kViewportOptionRows, dialog, call);
}
