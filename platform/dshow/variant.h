// VARIANT: the tagged value that property bags hand out, with the few types device properties
// use (empty, null, 32-bit integers, BSTR) and the conversions their readers ask for.
#pragma once

#include <limits>

#include "platform/base/hresult.h"
#include "platform/text/bstr.h"

using VARTYPE = USHORT;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_UI4 = 19;

constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008);
constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000A);

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        ULONG ulVal;
        BSTR bstrVal;
    };
};
static_assert(sizeof(VARIANT) == 16);

inline void VariantInit(VARIANT* value) {
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->bstrVal = nullptr;
}

// Frees what the value owns and leaves it empty. E_INVALIDARG for a null pointer,
// DISP_E_BADVARTYPE (value untouched) for a type this platform does not know.
inline HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    switch (value->vt) {
        case VT_BSTR:
            SysFreeString(value->bstrVal);
            break;
        case VT_EMPTY:
        case VT_NULL:
        case VT_I4:
        case VT_UI4:
            break;
        default:
            return DISP_E_BADVARTYPE;
    }
    VariantInit(value);
    return S_OK;
}

namespace variant_detail {

// A whole decimal number with an optional sign and surrounding blanks. DISP_E_TYPEMISMATCH for
// anything else, DISP_E_OVERFLOW beyond [min, max].
inline HRESULT ParseDecimal(const WCHAR* text, UINT length, LONGLONG min, LONGLONG max,
                            LONGLONG* value) {
    UINT i = 0;
    while (i < length && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const UINT firstDigit = i;
    LONGLONG magnitude = 0;
    bool overflow = false;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (magnitude > (std::numeric_limits<LONGLONG>::max() - 9) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + (text[i] - u'0');
        }
    }
    const bool hasDigits = i > firstDigit;
    while (i < length && text[i] == u' ') {
        ++i;
    }
    if (!hasDigits || i != length) {
        return DISP_E_TYPEMISMATCH;
    }
    const LONGLONG signedValue = negative ? -magnitude : magnitude;
    if (overflow || signedValue < min || signedValue > max) {
        return DISP_E_OVERFLOW;
    }
    *value = signedValue;
    return S_OK;
}

// The integer held by an empty, 32-bit or text value.
inline HRESULT ReadInteger(const VARIANT& source, LONGLONG min, LONGLONG max, LONGLONG* value) {
    LONGLONG held = 0;
    switch (source.vt) {
        case VT_EMPTY:
            break;
        case VT_I4:
            held = source.lVal;
            break;
        case VT_UI4:
            held = source.ulVal;
            break;
        case VT_BSTR:
            return ParseDecimal(source.bstrVal, SysStringLen(source.bstrVal), min, max, value);
        case VT_NULL:
            return DISP_E_TYPEMISMATCH;
        default:
            return DISP_E_BADVARTYPE;
    }
    if (held < min || held > max) {
        return DISP_E_OVERFLOW;
    }
    *value = held;
    return S_OK;
}

// The text of an empty, 32-bit or text value, as a new BSTR (a null BSTR stays null).
inline HRESULT MakeText(const VARIANT& source, BSTR* text) {
    WCHAR digits[16];
    UINT count = 0;
    LONGLONG number = 0;
    switch (source.vt) {
        case VT_EMPTY:
            *text = SysAllocString(u"");
            return *text != nullptr ? S_OK : E_OUTOFMEMORY;
        case VT_BSTR:
            if (source.bstrVal == nullptr) {
                *text = nullptr;
                return S_OK;
            }
            *text = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
            return *text != nullptr ? S_OK : E_OUTOFMEMORY;
        case VT_I4:
            number = source.lVal;
            break;
        case VT_UI4:
            number = source.ulVal;
            break;
        case VT_NULL:
            return DISP_E_TYPEMISMATCH;
        default:
            return DISP_E_BADVARTYPE;
    }
    const bool negative = number < 0;
    ULONGLONG magnitude = negative ? 0 - static_cast<ULONGLONG>(number) : number;
    do {
        digits[count++] = static_cast<WCHAR>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        digits[count++] = u'-';
    }
    for (UINT i = 0; i < count / 2; ++i) {
        const WCHAR swap = digits[i];
        digits[i] = digits[count - 1 - i];
        digits[count - 1 - i] = swap;
    }
    *text = SysAllocStringLen(digits, count);
    return *text != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace variant_detail

// Converts `source` to `type` (VT_I4, VT_UI4 or VT_BSTR) into `destination`, which may be the
// same value. An empty value reads as 0 or the empty text; a text converts to a number only when
// it is a whole decimal number. On failure `destination` is left as it was: DISP_E_TYPEMISMATCH
// (a null value, a text that is no number, another target type), DISP_E_OVERFLOW (out of the
// target's range), DISP_E_BADVARTYPE, E_INVALIDARG for null pointers, E_OUTOFMEMORY.
inline HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags,
                                 VARTYPE type) {
    if (destination == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    VARIANT converted;
    VariantInit(&converted);
    converted.vt = type;
    HRESULT hr = DISP_E_TYPEMISMATCH;
    LONGLONG number = 0;
    if (type == VT_I4) {
        hr = variant_detail::ReadInteger(*source, std::numeric_limits<LONG>::min(),
                                         std::numeric_limits<LONG>::max(), &number);
        converted.lVal = static_cast<LONG>(number);
    } else if (type == VT_UI4) {
        hr = variant_detail::ReadInteger(*source, 0, std::numeric_limits<ULONG>::max(), &number);
        converted.ulVal = static_cast<ULONG>(number);
    } else if (type == VT_BSTR) {
        hr = variant_detail::MakeText(*source, &converted.bstrVal);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // The source may be the destination: it is released only once the conversion is made.
    if (FAILED(hr = VariantClear(destination))) {
        VariantClear(&converted);
        return hr;
    }
    *destination = converted;
    return S_OK;
}
