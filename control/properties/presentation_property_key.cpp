#include "control/properties/presentation_property_key.h"

#include "app/main_dialog.h"
#include "control/properties/text_store_rule.h"

namespace {

constexpr std::u16string_view kPrefix = u"presproperty:";

}  // namespace

namespace {

HRESULT PresentationPropertyKey(CHaldorDlg& dialog, PropertyCall& call) {
    // The key as written: group and name are the caller's own, letter case included. The name is
    // everything after the group's ':', so it may hold ':' itself, or be empty.
    const std::u16string_view argument = call.keyAsWritten.substr(kPrefix.size());
    const std::size_t colon = argument.find(u':');
    if (colon == std::u16string_view::npos || colon == 0) {
        return E_INVALIDARG;
    }
    const CString group(argument.substr(0, colon));
    const CString name(argument.substr(colon + 1));
    auto& groups = dialog.presentation.scriptproperty;
    if (call.read) {
        const auto found = groups.find(group);
        if (found == groups.end()) {
            call.value.Empty();
            return S_OK;
        }
        return AccessStoredText(found->second.presproperty, name, call.value, true,
                                kPageStoreBounds);
    }
    // Pages write their group's properties: the group must not grow without end. A group left
    // without names goes, so no empty group is ever saved.
    const auto stored = groups.try_emplace(group).first;
    std::map<CString, CString>& names = stored->second.presproperty;
    const HRESULT hr = AccessStoredText(names, name, call.value, false, kPageStoreBounds);
    if (names.empty()) {
        groups.erase(stored);
    }
    return hr;
}

constexpr KeyRow kPresentationPropertyRows[] = {
    {kPrefix, KeyMatch::kPrefix, kTrustFull, kTrustFull, PresentationPropertyKey,
     u"presproperty:GROUP:NAME: a text a script group keeps with the presentation"},
};

}  // namespace

bool IsPresentationPropertyKey(std::u16string_view key) {
    return AnyRowTakesKey(kPresentationPropertyRows, key);
}

std::span<const KeyRow> PresentationPropertyKeyRows() {
    return kPresentationPropertyRows;
}

HRESULT DispatchPresentationPropertyKey(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kPresentationPropertyRows, dialog, call);
}
