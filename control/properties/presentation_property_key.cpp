#include "control/properties/presentation_property_key.h"

#include <map>

#include "app/main_dialog.h"

namespace {

constexpr std::u16string_view kPrefix = u"presproperty:";

// Pages write their group's properties: bounds far above what a page keeps, so that no page can
// grow the presentation, and the settings it is cached in, without end.
constexpr std::size_t kMaxNamesPerGroup = 1024;
constexpr std::size_t kMaxPropertyLength = 16384;  // name and value together, in characters
// Refuses a write past the bounds: ERROR_NOT_ENOUGH_QUOTA.
constexpr HRESULT kGroupFull = HRESULT_FROM_WIN32(1816);

}  // namespace

bool IsPresentationPropertyKey(std::u16string_view key) {
    return key.starts_with(kPrefix);
}

HRESULT DispatchPresentationPropertyKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!IsPresentationPropertyKey(call.key.str())) {
        return E_NOTIMPL;
    }
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    // The key as written: group and name are the caller's own, letter case included. The name is
    // everything after the group's ':', so it may hold ':' itself, or be empty.
    const std::u16string_view argument =
        std::u16string_view(call.keyAsWritten.str()).substr(kPrefix.size());
    const std::size_t colon = argument.find(u':');
    if (colon == std::u16string_view::npos || colon == 0) {
        return E_INVALIDARG;
    }
    const CString group(argument.substr(0, colon));
    const CString name(argument.substr(colon + 1));
    auto& groups = dialog.presentation.scriptproperty;
    const auto found = groups.find(group);
    if (call.read) {
        call.value.Empty();
        if (found != groups.end()) {
            const auto property = found->second.presproperty.find(name);
            if (property != found->second.presproperty.end()) {
                call.value = property->second;
            }
        }
        return S_OK;
    }
    if (!call.value.IsEmpty()) {
        if (static_cast<std::size_t>(name.GetLength()) +
                static_cast<std::size_t>(call.value.GetLength()) >
            kMaxPropertyLength) {
            return kGroupFull;
        }
        std::map<CString, CString>& properties = groups[group].presproperty;
        if (properties.size() >= kMaxNamesPerGroup && !properties.contains(name)) {
            return kGroupFull;
        }
        properties[name] = call.value;
        return S_OK;
    }
    if (found != groups.end()) {
        found->second.presproperty.erase(name);
        if (found->second.presproperty.empty()) {
            groups.erase(found);
        }
    }
    return S_OK;
}
