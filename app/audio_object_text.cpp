#include "app/audio_object_text.h"

HRESULT ReadAudioObjectText(IZorvicAudioObject* object, const WCHAR* path, CString& text) {
    BSTR value = nullptr;
    const HRESULT hr = object->ReadText(path, &value);
    text = CString(value, static_cast<int>(SysStringLen(value)));
    SysFreeString(value);
    return hr;
}
