// Handing texts out as new BSTRs.
#pragma once

#include <string_view>

#include "platform/text/bstr.h"

namespace haldor::companions {

// *out = a new BSTR of the text: S_OK, E_POINTER without `out`, E_OUTOFMEMORY.
inline HRESULT AllocateBstr(std::u16string_view text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace haldor::companions
