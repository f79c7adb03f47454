// VARIANT: the tagged value that property bags, automation calls and page scripts hand out,
// with the types the system uses (empty, null, 32-bit integers, unsigned 64-bit integers,
// doubles, booleans, error codes, BSTR, arrays of BSTR, interfaces) and the conversions their
// readers ask for.
#pragma once

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/hresult.h"
#include "platform/com/dispatch.h"
#include "platform/com/safe_array.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"

using VARIANT_BOOL = SHORT;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_UI8 = 21;

// VariantChangeType flag: a boolean becomes the text "True" or "False" instead of "-1" or "0".
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008);
constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000A);

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;             // VT_I4
        ULONG ulVal;           // VT_UI4
        ULONGLONG ullVal;      // VT_UI8
        double dblVal;         // VT_R8
        VARIANT_BOOL boolVal;  // VT_BOOL
        SCODE scode;           // VT_ERROR
        BSTR bstrVal;          // VT_BSTR, owned
        IUnknown* punkVal;     // VT_UNKNOWN, one reference owned
        IDispatch* pdispVal;   // VT_DISPATCH, one reference owned
        SAFEARRAY* parray;     // VT_ARRAY | VT_BSTR, owned
    };
};
static_assert(sizeof(VARIANT) == 16);

inline void VariantInit(VARIANT* value) {
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->bstrVal = nullptr;
}

namespace variant_detail {

// Whether this platform knows the type.
inline bool KnownType(VARTYPE type) {
    switch (type) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I4:
        case VT_UI4:
        case VT_UI8:
        case VT_R8:
        case VT_BOOL:
        case VT_ERROR:
        case VT_BSTR:
        case VT_UNKNOWN:
        case VT_DISPATCH:
        case VT_ARRAY | VT_BSTR:
            return true;
        default:
            return false;
    }
}

// Why a value of this type does not convert: it holds no number or text, or it is unknown.
inline HRESULT UnconvertibleType(VARTYPE type) {
    return KnownType(type) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
}

// The interface whose reference the value owns, or null.
inline IUnknown* HeldInterface(const VARIANT& value) {
    if (value.vt == VT_UNKNOWN) {
        return value.punkVal;
    }
    return value.vt == VT_DISPATCH ? value.pdispVal : nullptr;
}

}  // namespace variant_detail

// Frees what the value owns (a BSTR, an array, an interface reference) and leaves it empty.
// E_INVALIDARG for a null pointer; the value is left untouched with DISP_E_BADVARTYPE for a type
// this platform does not know and DISP_E_ARRAYISLOCKED for an array whose data is accessed.
inline HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    if (!variant_detail::KnownType(value->vt)) {
        return DISP_E_BADVARTYPE;
    }
    if (value->vt == (VT_ARRAY | VT_BSTR)) {
        const HRESULT hr = SafeArrayDestroy(value->parray);
        if (FAILED(hr)) {
            return hr;  // in use: the value keeps it
        }
    } else if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    } else if (IUnknown* held = variant_detail::HeldInterface(*value)) {
        held->Release();
    }
    VariantInit(value);
    return S_OK;
}

// Makes `destination` a copy of `source`: a BSTR or an array is duplicated (a null one stays null),
// an interface gets a reference of its own. What `destination` held before is freed, only once the
// copy is made. Copying a value onto itself changes nothing. E_INVALIDARG for null pointers,
// DISP_E_BADVARTYPE for a source type this platform does not know, E_OUTOFMEMORY.
inline HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
    if (destination == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    if (destination == source) {
        return S_OK;
    }
    if (!variant_detail::KnownType(source->vt)) {
        return DISP_E_BADVARTYPE;
    }
    VARIANT copy = *source;
    if (source->vt == (VT_ARRAY | VT_BSTR) && source->parray != nullptr) {
        const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
        if (FAILED(hr)) {
            return hr;
        }
    } else if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (copy.bstrVal == nullptr) {
            return E_OUTOFMEMORY;
        }
    } else if (IUnknown* held = variant_detail::HeldInterface(*source)) {
        held->AddRef();
    }
    const HRESULT hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *destination = copy;
    return S_OK;
}

namespace variant_detail {

// A whole decimal number with an optional sign and surrounding blanks. DISP_E_TYPEMISMATCH for
// anything else, DISP_E_OVERFLOW beyond [min, max].
inline HRESULT ParseDecimal(const WCHAR* text, UINT length, LONGLONG min, LONGLONG max,
                            LONGLONG* value) {
    std::u16string_view number(text, length);
    const std::size_t first = number.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) {
        return DISP_E_TYPEMISMATCH;
    }
    number = number.substr(first, number.find_last_not_of(u' ') + 1 - first);
    switch (ParseWholeInteger(number, min, max, value)) {
        case WholeNumber::kNumber:
            return S_OK;
        case WholeNumber::kOutOfRange:
            return DISP_E_OVERFLOW;
        case WholeNumber::kNotNumber:
            break;
    }
    return DISP_E_TYPEMISMATCH;
}

// The integer held by an empty, numeric, boolean or text value; a double is rounded to the
// nearest whole number, halves to even.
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
        case VT_UI8:
            // Every target range ends below 2^63, so a larger value is beyond it.
            if (source.ullVal > static_cast<ULONGLONG>(max)) {
                return DISP_E_OVERFLOW;
            }
            held = static_cast<LONGLONG>(source.ullVal);
            break;
        case VT_BOOL:
            held = source.boolVal;
            break;
        case VT_R8: {
            const double rounded = std::nearbyint(source.dblVal);
            if (!(rounded >= static_cast<double>(min) && rounded <= static_cast<double>(max))) {
                return DISP_E_OVERFLOW;  // NaN included
            }
            held = static_cast<LONGLONG>(rounded);
            break;
        }
        case VT_BSTR:
            return ParseDecimal(source.bstrVal, SysStringLen(source.bstrVal), min, max, value);
        default:
            return UnconvertibleType(source.vt);
    }
    if (held < min || held > max) {
        return DISP_E_OVERFLOW;
    }
    *value = held;
    return S_OK;
}

// `count` 8-bit characters as a new BSTR.
inline HRESULT WidenText(const char* characters, std::size_t count, BSTR* text) {
    *text = SysAllocStringLen(nullptr, static_cast<UINT>(count));
    if (*text == nullptr) {
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < count; ++i) {
        (*text)[i] = static_cast<WCHAR>(characters[i]);
    }
    return S_OK;
}

template <class Integer>
inline HRESULT IntegerText(Integer number, BSTR* text) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof(digits), number);
    return WidenText(digits, static_cast<std::size_t>(written.ptr - digits), text);
}

// Up to 15 significant digits, in exponent form ("1E+20") only where the plain form would be
// long, whatever the locale.
inline HRESULT DoubleText(double number, BSTR* text) {
    char digits[32];
    const auto written =
        std::to_chars(digits, digits + sizeof(digits), number, std::chars_format::general, 15);
    for (char* c = digits; c != written.ptr; ++c) {
        if (*c == 'e') {
            *c = 'E';
        }
    }
    return WidenText(digits, static_cast<std::size_t>(written.ptr - digits), text);
}

// The text of an empty, numeric, boolean or text value, as a new BSTR (a null BSTR stays null).
inline HRESULT MakeText(const VARIANT& source, USHORT flags, BSTR* text) {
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
            return IntegerText(source.lVal, text);
        case VT_UI4:
            return IntegerText(source.ulVal, text);
        case VT_UI8:
            return IntegerText(source.ullVal, text);
        case VT_BOOL:
            if ((flags & VARIANT_ALPHABOOL) != 0) {
                *text = SysAllocString(source.boolVal != VARIANT_FALSE ? u"True" : u"False");
                return *text != nullptr ? S_OK : E_OUTOFMEMORY;
            }
            return IntegerText(source.boolVal, text);
        case VT_R8:
            return DoubleText(source.dblVal, text);
        default:
            return UnconvertibleType(source.vt);
    }
}

}  // namespace variant_detail

// Converts `source` to `type` (VT_I4, VT_UI4 or VT_BSTR) into `destination`, which may be the
// same value. An empty value reads as 0 or the empty text; a text converts to a number only when
// it is a whole decimal number; a double converts to a number rounded to even and to text with
// up to 15 significant digits; a boolean is -1 or 0 ("True" or "False" with VARIANT_ALPHABOOL).
// On failure `destination` is left as it was: DISP_E_TYPEMISMATCH (a null value, an error code,
// an interface, a text that is no number, another target type), DISP_E_OVERFLOW (out of the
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
        hr = variant_detail::MakeText(*source, flags, &converted.bstrVal);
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
