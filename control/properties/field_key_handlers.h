// Handlers of keys that read and write one field of the main dialog, named by the path of
// members from the dialog to it (Field<&CHaldorDlg::m_settings, &CSettings::m_oemAllowed>).
// Each writes the field as the key's value format says and reads it back in that format. The
// files that name fields include the dialog's header.
#pragma once

#include <type_traits>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"
#include "platform/text/number_parse.h"

class CHaldorDlg;

template <auto... path>
auto& Field(CHaldorDlg& dialog) {
    return (dialog.*....*path);
}

// Booleans: "0" or "1"; any non-zero decimal switches on.
template <auto... path>
HRESULT BooleanKey(CHaldorDlg& dialog, PropertyCall& call) {
    auto& field = Field<path...>(dialog);
    if (call.read) {
        call.value.Format(u"%d", field != 0 ? 1 : 0);
    } else {
        field = ParseLong(call.value.str(), 10) != 0 ? 1 : 0;
    }
    return S_OK;
}

// Signed 32-bit numbers: "%d", written as a decimal.
template <auto... path>
HRESULT SignedKey(CHaldorDlg& dialog, PropertyCall& call) {
    auto& field = Field<path...>(dialog);
    if (call.read) {
        call.value.Format(u"%d", static_cast<INT>(field));
    } else {
        field =
            static_cast<std::remove_reference_t<decltype(field)>>(ParseLong(call.value.str(), 10));
    }
    return S_OK;
}

// Unsigned 32-bit numbers: "%u", written as a 64-bit decimal of which the low 32 bits stay.
template <auto... path>
HRESULT UnsignedKey(CHaldorDlg& dialog, PropertyCall& call) {
    auto& field = Field<path...>(dialog);
    if (call.read) {
        call.value.Format(u"%u", static_cast<UINT>(field));
    } else {
        field = static_cast<std::remove_reference_t<decltype(field)>>(
            static_cast<UINT>(ParseInt64(call.value.str(), 10)));
    }
    return S_OK;
}

// 64-bit numbers: "%I64d", written as a 64-bit decimal.
template <auto... path>
HRESULT Int64Key(CHaldorDlg& dialog, PropertyCall& call) {
    auto& field = Field<path...>(dialog);
    if (call.read) {
        call.value.Format(u"%I64d", static_cast<INT64>(field));
    } else {
        field = ParseInt64(call.value.str(), 10);
    }
    return S_OK;
}

// Single-precision numbers: "%f", written as a decimal number.
template <auto... path>
HRESULT FloatKey(CHaldorDlg& dialog, PropertyCall& call) {
    float& field = Field<path...>(dialog);
    if (call.read) {
        call.value.Format(u"%f", static_cast<double>(field));
    } else {
        field = static_cast<float>(ParseDouble(call.value.str()));
    }
    return S_OK;
}

// Texts, as they are.
template <auto... path>
HRESULT TextKey(CHaldorDlg& dialog, PropertyCall& call) {
    CString& field = Field<path...>(dialog);
    if (call.read) {
        call.value = field;
    } else {
        field = call.value;
    }
    return S_OK;
}
