#include "platform/coreaudio/property_store.h"

#include "platform/com/task_mem.h"

HRESULT PropVariantClear(PROPVARIANT* value) {
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    switch (value->vt) {
        case VT_LPWSTR:
            CoTaskMemFree(value->pwszVal);
            break;
        case VT_EMPTY:
        case VT_NULL:
        case VT_UI4:
            break;
        default:
            return DISP_E_BADVARTYPE;
    }
    PropVariantInit(value);
    return S_OK;
}
