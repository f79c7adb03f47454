#include "app/audio_object_text.h"

CString TakeBstrText(BSTR text) {
    CString taken(text, static_cast<int>(SysStringLen(text)));
    SysFreeString(text);
    return taken;
}

HRESULT ReadAudioObjectText(IZorvicAudioObject* object, const WCHAR* path, CString& text) {
    BSTR value = nullptr;
    const HRESULT hr = object->ReadText(path, &value);
    text = TakeBstrText(value);
    return hr;
}
