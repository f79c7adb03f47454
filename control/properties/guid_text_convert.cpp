#include "control/properties/guid_text_convert.h"

#include "platform/base/guid_text.h"

HRESULT GuidTextConvert(const CString& value, CString& text) {
    text.Empty();
    CString trimmed = value;
    trimmed.Trim(u' ');
    if (trimmed.IsEmpty()) {
        return S_OK;
    }
    // The parser stops at the first NUL; a value holding one after a GUID is still no GUID.
    if (trimmed.GetLength() != GUID_STRING_LENGTH) {
        return E_INVALIDARG;
    }
    GUID guid;
    HRESULT hr = IIDFromString(trimmed, &guid);
    if (FAILED(hr)) {
        return hr;
    }
    if (guid == GUID_NULL) {
        return S_OK;
    }
    WCHAR braced[GUID_STRING_BUFFER];
    StringFromGUID2(guid, braced, GUID_STRING_BUFFER);
    text = braced;
    text.MakeLower();
    return S_OK;
}
