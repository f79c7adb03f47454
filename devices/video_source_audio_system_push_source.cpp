#include "devices/video_source_audio_system_push_source.h"

HRESULT CVideoSourceAudioSystemPushSource::SetSink(IZorvicAudioEngineSink* sink) {
    ComPtr<IZorvicAudioEngineSink> old;  // released after the lock
    CAutoLock lock(&m_lock);
    if (m_started && m_sink) {
        m_sink->Stop();
    }
    m_started = false;
    old = std::move(m_sink);
    m_sink = sink;
    return S_OK;
}

HRESULT CVideoSourceAudioSystemPushSource::GetSink(IZorvicAudioEngineSink** sink) {
    if (sink == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    *sink = m_sink.Get();
    if (*sink != nullptr) {
        (*sink)->AddRef();
    }
    return S_OK;
}

void CVideoSourceAudioSystemPushSource::SetFormat(const WAVEFORMATEXTENSIBLE& format) {
    CAutoLock lock(&m_lock);
    m_format = format;
}

void CVideoSourceAudioSystemPushSource::SetEnabled(bool enabled) {
    CAutoLock lock(&m_lock);
    m_enabled = enabled;
    if (!enabled && m_started) {
        if (m_sink) {
            m_sink->Stop();
        }
        m_started = false;
    }
}

HRESULT CVideoSourceAudioSystemPushSource::Push(const BYTE* data, ULONG bytes) {
    CAutoLock lock(&m_lock);
    if (!m_enabled || !m_sink) {
        return S_OK;
    }
    if (!m_started) {
        const HRESULT hr = m_sink->Start(&m_format.Format);
        if (FAILED(hr)) {
            return hr;
        }
        m_started = true;
    }
    return m_sink->Push(data, bytes);
}
