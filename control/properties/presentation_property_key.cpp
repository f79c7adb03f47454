#include "control/properties/presentation_property_key.h"

#include "app/main_dialog.h"
#include "htmlui/page_text_store_bounds.h"

namespace {

constexpr std::u16string_view kPrefix = u"presproperty:";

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
        // Pages write their group's properties: the group must not grow without end.
        const bool fits = found != groups.end()
                              ? FitsPageStoreBounds(found->second.presproperty, name, call.value)
                              : FitsPageStoreBounds({}, name, call.value);
        if (!fits) {
            return kPageStoreFull;
        }
        groups[group].presproperty[name] = call.value;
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
