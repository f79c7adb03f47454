#include "devices/engine_object_id.h"

#include "platform/base/guid_text.h"

HRESULT NewEngineObjectId(const CString& lead, CString& id) {
    GUID guid{};
    const HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr)) {
        return hr;
    }
    WCHAR text[GUID_STRING_BUFFER];
    StringFromGUID2(guid, text, GUID_STRING_BUFFER);
    id = lead;
    id += text;
    return S_OK;
}
