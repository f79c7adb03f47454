#include "devices/audio_engine_sources_mix.h"

#include "platform/base/guid_text.h"

CZorvicAudioEngineSourcesMix::CZorvicAudioEngineSourcesMix(HRESULT* result) {
    GUID guid{};
    const HRESULT made = CoCreateGuid(&guid);
    if (FAILED(made)) {
        *result = made;
        return;
    }
    WCHAR text[GUID_STRING_BUFFER];
    StringFromGUID2(guid, text, GUID_STRING_BUFFER);
    m_id.Format(u"obj-srcmix-%s", text);
}
