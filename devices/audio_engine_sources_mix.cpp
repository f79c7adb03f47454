#include "devices/audio_engine_sources_mix.h"

#include "devices/audio_mix_description.h"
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

HRESULT CZorvicAudioEngineSourcesMix::AttachEngine(IZorvicAudioEngine* engine) {
    if (engine == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    if (m_audioEngine) {
        return S_FALSE;
    }
    CString description;
    HRESULT hr = BuildMixXml(description);
    if (FAILED(hr)) {
        return hr;
    }
    hr = engine->CreateObject(description.GetString(), nullptr,
                              m_mixObject.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr)) {
        m_audioEngine = engine;
    }
    return hr;
}

HRESULT CZorvicAudioEngineSourcesMix::BuildMixXml(CString& xml) const {
    AudioMixDescription description;
    HRESULT hr =
        description.Start({{u"id", m_id.str()}, {u"source", u"mix"}, {u"tag", u"speakers"}});
    for (auto reference = m_objectReferences.begin();
         SUCCEEDED(hr) && reference != m_objectReferences.end(); ++reference) {
        hr = description.Append(
            u"object", {{u"id", reference->first.str()}, {u"level", u"1"}, {u"enable", u"1"}});
    }
    for (auto process = m_processes.begin(); SUCCEEDED(hr) && process != m_processes.end();
         ++process) {
        CString id;
        id.Format(u"%s-pidcapture-%u", m_id.GetString(), static_cast<unsigned>(process->first));
        hr =
            description.Append(u"object", {{u"id", id.str()}, {u"level", u"1"}, {u"enable", u"1"}});
    }
    if (SUCCEEDED(hr)) {
        hr = description.Append(
            u"effect", {{u"id", u"meters"}, {u"name", u"meters"}, {u"config", u"period:1000000"}});
    }
    if (SUCCEEDED(hr)) {
        hr = description.Append(u"custom", {{u"name", u"All Stream Audio"}});
    }
    return FAILED(hr) ? hr : description.GetText(xml);
}
