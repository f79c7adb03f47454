// Calls an IDispatch the way automation clients do: arguments given in declaration order and
// passed last first, texts as BSTRs. Test code only.
#pragma once

#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/text/bstr.h"

namespace haldor::testing {

// One argument; the call frees it.
inline VARIANT TextVariant(const std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text.c_str());
    return value;
}
inline VARIANT IntegerVariant(LONG number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

struct DispatchResult {
    HRESULT hr;
    VARIANT value;  // VT_EMPTY unless the call answered one; the caller clears it
};

// Invokes `id` with `flags` and the arguments in declaration order (cleared afterwards).
inline DispatchResult CallDispatch(IDispatch& object, DISPID id, WORD flags,
                                   std::vector<VARIANT> arguments) {
    std::vector<VARIANT> lastFirst(arguments.rbegin(), arguments.rend());
    DISPPARAMS parameters{lastFirst.data(), nullptr, static_cast<UINT>(lastFirst.size()), 0};
    DispatchResult result{S_OK, {}};
    VariantInit(&result.value);
    UINT argumentError = 0;
    result.hr =
        object.Invoke(id, GUID_NULL, 0, flags, &parameters, &result.value, nullptr, &argumentError);
    for (VARIANT& argument : lastFirst) {
        VariantClear(&argument);
    }
    return result;
}

inline std::u16string TextOf(const VARIANT& value) {
    return value.vt == VT_BSTR && value.bstrVal != nullptr
               ? std::u16string(value.bstrVal, SysStringLen(value.bstrVal))
               : std::u16string();
}

}  // namespace haldor::testing
