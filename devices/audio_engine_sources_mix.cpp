#include "devices/audio_engine_sources_mix.h"

#include "devices/audio_mix_description.h"
#include "devices/engine_object_id.h"

CZorvicAudioEngineSourcesMix::CZorvicAudioEngineSourcesMix(HRESULT* result) {
    *result = NewEngineObjectId(u"obj-srcmix-", m_id);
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

namespace {

CString ProcessCaptureId(const CString& mixId, DWORD processId) {
    CString id;
    id.Format(u"%s-pidcapture-%u", mixId.GetString(), static_cast<unsigned>(processId));
    return id;
}

}  // namespace

HRESULT CZorvicAudioEngineSourcesMix::AddProcessId(DWORD processId) {
    if (processId == 0) {
        return E_INVALIDARG;
    }
    CAutoLock lock(&m_lock);
    if (!m_audioEngine) {
        return S_FALSE;
    }
    const auto known = m_processes.find(processId);
    if (known != m_processes.end()) {
        ++known->second.count;
        return S_OK;
    }
    CString source;
    source.Format(u"pid:%u", static_cast<unsigned>(processId));
    const CString id = ProcessCaptureId(m_id, processId);
    AudioMixDescription description;
    HRESULT hr = description.Start({{u"id", id.str()}, {u"source", source.str()}});
    CString text;
    if (SUCCEEDED(hr)) {
        hr = description.GetText(text);
    }
    ProcessCapture capture;
    if (SUCCEEDED(hr)) {
        hr = m_audioEngine->CreateObject(text.GetString(), nullptr, capture.object.GetAddressOf());
    }
    if (FAILED(hr)) {
        return hr;
    }
    capture.count = 1;
    m_processes.emplace(processId, std::move(capture));
    return UpdateMix();
}

HRESULT CZorvicAudioEngineSourcesMix::ReleaseProcessId(DWORD processId) {
    ComPtr<IZorvicAudioObject> released;  // let go of after the lock
    CAutoLock lock(&m_lock);
    const auto known = m_processes.find(processId);
    if (known == m_processes.end()) {
        return S_OK;
    }
    if (--known->second.count != 0) {
        return S_OK;
    }
    released = std::move(known->second.object);
    m_processes.erase(known);
    return UpdateMix();
}

HRESULT CZorvicAudioEngineSourcesMix::AddObjectRef(const CString& objectId) {
    if (objectId.IsEmpty()) {
        return E_INVALIDARG;
    }
    CAutoLock lock(&m_lock);
    if (++m_objectReferences[objectId] != 1) {
        return S_OK;
    }
    return UpdateMix();
}

HRESULT CZorvicAudioEngineSourcesMix::RemoveObjectRef(const CString& objectId) {
    CAutoLock lock(&m_lock);
    const auto known = m_objectReferences.find(objectId);
    if (known == m_objectReferences.end()) {
        return S_OK;
    }
    if (--known->second != 0) {
        return S_OK;
    }
    m_objectReferences.erase(known);
    return UpdateMix();
}

HRESULT CZorvicAudioEngineSourcesMix::UpdateMix() {
    CAutoLock lock(&m_lock);
    if (!m_mixObject) {
        return S_FALSE;
    }
    CString description;
    const HRESULT hr = BuildMixXml(description);
    return FAILED(hr) ? hr : m_mixObject->Update(description.GetString(), nullptr);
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
        const CString id = ProcessCaptureId(m_id, process->first);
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
