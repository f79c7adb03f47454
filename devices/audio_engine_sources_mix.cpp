#include "devices/audio_engine_sources_mix.h"

#include <vector>

#include "common/xml/xml_parser.h"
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
    // The children's ids come from the sources; the document writes them escaped.
    std::vector<CString> childIds;
    for (const auto& [objectId, count] : m_objectReferences) {
        childIds.push_back(objectId);
    }
    for (const auto& [processId, capture] : m_processes) {
        CString id;
        id.Format(u"%s-pidcapture-%u", m_id.GetString(), static_cast<unsigned>(processId));
        childIds.push_back(id);
    }
    CString skeleton = u"<object id=\"\" source=\"mix\" tag=\"speakers\">";
    for (std::size_t i = 0; i < childIds.size(); ++i) {
        skeleton += u"<object id=\"\" level=\"1\" enable=\"1\" />";
    }
    skeleton +=
        u"<effect id=\"meters\" name=\"meters\" config=\"period:1000000\" />"
        u"<custom name=\"All Stream Audio\" /></object>";
    CJXXMLParser document;
    HRESULT hr = document.Load(skeleton.GetString(), false);
    if (SUCCEEDED(hr)) {
        hr = document.SetAttribute(u"id", m_id.GetString());
    }
    for (std::size_t i = 0; SUCCEEDED(hr) && i < childIds.size(); ++i) {
        CString path;
        path.Format(u"object %u\\id", static_cast<unsigned>(i));
        hr = document.SetAttribute(path.GetString(), childIds[i].GetString());
    }
    BSTR text = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&text);
    }
    if (SUCCEEDED(hr)) {
        xml = CString(text, static_cast<int>(SysStringLen(text)));
    }
    SysFreeString(text);
    return hr;
}
