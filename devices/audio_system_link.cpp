#include "devices/audio_system_link.h"

#include "devices/audio_engine_sources_mix.h"

HRESULT AudioSystemLink::AttachObject(CZorvicAudioEngineSourcesMix* sourcesMix,
                                      const CString& objectId) {
    if (sourcesMix == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = sourcesMix->AddObjectRef(objectId);
    if (FAILED(hr)) {
        return hr;
    }
    Release();
    m_sourcesMix = sourcesMix;
    m_objectId = objectId;
    return hr;
}

HRESULT AudioSystemLink::AttachProcessId(CZorvicAudioEngineSourcesMix* sourcesMix,
                                         DWORD processId) {
    if (sourcesMix == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = sourcesMix->AddProcessId(processId);
    if (FAILED(hr)) {
        return hr;
    }
    Release();
    m_sourcesMix = sourcesMix;
    m_processId = processId;
    return hr;
}

void AudioSystemLink::Release() {
    if (m_sourcesMix && !m_objectId.IsEmpty()) {
        m_sourcesMix->RemoveObjectRef(m_objectId);
    }
    m_objectId.Empty();
    if (m_sourcesMix && m_processId != 0) {
        m_sourcesMix->ReleaseProcessId(m_processId);
    }
    m_processId = 0;
    m_sourcesMix.Reset();
}
