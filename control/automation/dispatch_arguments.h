// The arguments the host passes to a client's IDispatch::Invoke, named by their VARIANT types.
// Each VARIANT borrows its value: the caller keeps what it passed and frees it after the call, so
// none of these is ever cleared.
#pragma once

#include "platform/base/types.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

inline VARIANT BstrArgument(BSTR text) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = text;
    return argument;
}

inline VARIANT BstrArrayArgument(SAFEARRAY* texts) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_ARRAY | VT_BSTR;
    argument.parray = texts;
    return argument;
}

inline VARIANT UnknownArgument(IUnknown* object) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_UNKNOWN;
    argument.punkVal = object;
    return argument;
}

inline VARIANT I4Argument(LONG number) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = number;
    return argument;
}

inline VARIANT Ui4Argument(ULONG number) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_UI4;
    argument.ulVal = number;
    return argument;
}

inline VARIANT Ui8Argument(ULONGLONG number) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_UI8;
    argument.ullVal = number;
    return argument;
}
