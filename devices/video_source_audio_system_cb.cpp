#include "devices/video_source_audio_system_cb.h"

#include <vector>

#include "devices/audio_mix_description.h"
#include "devices/engine_object_id.h"
#include "platform/com/task_mem.h"
#include "records/mix_format.h"

namespace {

// The stream's own mix format in the host's normalised form.
HRESULT ReadStreamFormat(IAudioClient& client, WAVEFORMATEXTENSIBLE& normalised) {
    WAVEFORMATEX* format = nullptr;
    HRESULT hr = client.GetMixFormat(&format);
    if (FAILED(hr)) {
        return hr;
    }
    hr = NormalizeMixFormat(&normalised, format);
    CoTaskMemFree(format);
    return hr;
}

}  // namespace

CVideoSourceAudioSystemCB::CVideoSourceAudioSystemCB(HRESULT* result) {
    *result = NewEngineObjectId(u"obj-src-", m_id);
}

std::size_t CVideoSourceAudioSystemCB::StreamCount() {
    CAutoLock lock(&m_lock);
    return m_streams.size();
}

ComPtr<CVideoSourceAudioSystemStream> CVideoSourceAudioSystemCB::FindStream(IAudioClient* key) {
    CAutoLock lock(&m_lock);
    const auto found = m_streams.find(key);
    return found == m_streams.end() ? nullptr : found->second;
}

HRESULT CVideoSourceAudioSystemCB::BuildMixXml(CString& xml) const {
    AudioMixDescription description;
    HRESULT hr = description.Start({{u"id", m_id.str()}, {u"source", u"mix"}});
    for (auto entry = m_streams.begin(); SUCCEEDED(hr) && entry != m_streams.end(); ++entry) {
        const CString id = entry->second->Id();
        hr =
            description.Append(u"object", {{u"id", id.str()}, {u"level", u"1"}, {u"enable", u"1"}});
    }
    return FAILED(hr) ? hr : description.GetText(xml);
}

HRESULT CVideoSourceAudioSystemCB::UpdateMixObject() {
    CString xml;
    const HRESULT hr = BuildMixXml(xml);
    return FAILED(hr) ? hr : m_mixObject->Update(xml.GetString(), nullptr);
}

HRESULT CVideoSourceAudioSystemCB::AttachEngine(IZorvicAudioEngine* engine) {
    if (engine == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    if (m_audioEngine) {
        return S_FALSE;
    }
    CString xml;
    HRESULT hr = BuildMixXml(xml);
    if (SUCCEEDED(hr)) {
        hr = engine->CreateObject(xml.GetString(), nullptr, m_mixObject.ReleaseAndGetAddressOf());
    }
    if (SUCCEEDED(hr)) {
        m_audioEngine = engine;
    }
    return hr;
}

HRESULT CVideoSourceAudioSystemCB::OnStreamCreated(IAudioClient* key) {
    if (key == nullptr) {
        return E_POINTER;
    }
    ComPtr<CVideoSourceAudioSystemStream> stream(new CVideoSourceAudioSystemStream(key));
    WAVEFORMATEXTENSIBLE format{};
    HRESULT hr = ReadStreamFormat(*key, format);
    if (FAILED(hr)) {
        return hr;
    }
    stream->PushSource().SetFormat(format);
    ComPtr<IZorvicAudioEngine> engine;
    {
        CAutoLock lock(&m_lock);
        engine = m_audioEngine;
    }
    hr = stream->Register(engine.Get(), m_id);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<CVideoSourceAudioSystemStream> replaced;  // released after the lock
    CAutoLock lock(&m_lock);
    if (!m_mixObject) {
        return E_UNEXPECTED;
    }
    stream->SetPreview(m_previewDevice, m_previewLevel);
    ComPtr<CVideoSourceAudioSystemStream>& entry = m_streams[key];
    replaced = std::move(entry);
    entry = stream;
    return UpdateMixObject();
}

HRESULT CVideoSourceAudioSystemCB::OnStreamDestroyed(IAudioClient* key) {
    ComPtr<CVideoSourceAudioSystemStream> stream;  // released after the lock
    CAutoLock lock(&m_lock);
    const auto found = m_streams.find(key);
    if (found != m_streams.end()) {
        stream = std::move(found->second);
        m_streams.erase(found);
    }
    if (!m_mixObject) {
        return E_UNEXPECTED;
    }
    return UpdateMixObject();
}

HRESULT CVideoSourceAudioSystemCB::OnAudioData(IAudioClient* key,
                                               IZorvicAudioCaptureBuffer* buffer) {
    if (buffer == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CVideoSourceAudioSystemStream> stream = FindStream(key);
    if (!stream) {
        return E_INVALIDARG;
    }
    const BYTE* data = nullptr;
    HRESULT hr = buffer->GetData(&data);
    if (FAILED(hr)) {
        return hr;
    }
    UINT bytes = 0;
    hr = buffer->GetByteLength(&bytes);
    if (FAILED(hr)) {
        return hr;
    }
    if (bytes == 0) {
        return S_OK;
    }
    if (data == nullptr) {
        return E_POINTER;
    }
    // A sink that cannot start drops the buffer; the next one tries again.
    stream->PushSource().Push(data, bytes);
    return S_OK;
}

HRESULT CVideoSourceAudioSystemCB::SetStreamEnabled(IAudioClient* key, BOOL enabled) {
    const ComPtr<CVideoSourceAudioSystemStream> stream = FindStream(key);
    if (!stream) {
        return E_INVALIDARG;
    }
    // A volume that cannot be read keeps the one the stream had.
    RefreshStreamVolume(*stream.Get());
    stream->PushSource().SetEnabled(enabled != 0);
    return S_OK;
}

HRESULT CVideoSourceAudioSystemCB::OnStreamFormat(IAudioClient*, const WAVEFORMATEX*) {
    return S_OK;
}

HRESULT CVideoSourceAudioSystemCB::OnStreamVolume(IAudioClient* key, const float* volumes,
                                                  UINT count) {
    const ComPtr<CVideoSourceAudioSystemStream> stream = FindStream(key);
    if (!stream) {
        return E_INVALIDARG;
    }
    return stream->SetVolume(volumes, count);
}

HRESULT CVideoSourceAudioSystemCB::RefreshStreamVolume(CVideoSourceAudioSystemStream& stream) {
    IAudioClient& client = *stream.Client();
    WAVEFORMATEX* format = nullptr;
    HRESULT hr = client.GetMixFormat(&format);
    if (FAILED(hr)) {
        return hr;
    }
    const UINT channels = format != nullptr ? format->nChannels : 0;
    CoTaskMemFree(format);
    ComPtr<IAudioStreamVolume> streamVolume;
    hr = client.GetService(uuidof<IAudioStreamVolume>(),
                           reinterpret_cast<void**>(streamVolume.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    std::vector<float> volumes(channels, 0.0f);
    hr = streamVolume->GetAllVolumes(channels, volumes.data());
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<ISimpleAudioVolume> application;
    hr = client.GetService(uuidof<ISimpleAudioVolume>(),
                           reinterpret_cast<void**>(application.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    float master = 1.0f;
    hr = application->GetMasterVolume(&master);
    if (FAILED(hr)) {
        return hr;
    }
    BOOL muted = FALSE;
    hr = application->GetMute(&muted);
    if (FAILED(hr)) {
        return hr;
    }
    for (float& volume : volumes) {
        volume = muted != 0 ? 0.0f : master * volume;
    }
    return stream.SetVolume(volumes.data(), channels);
}

HRESULT CVideoSourceAudioSystemCB::SetPreview(const std::optional<CString>& device, float level) {
    CAutoLock lock(&m_lock);
    m_previewDevice = device;
    m_previewLevel = level;
    for (const auto& [key, stream] : m_streams) {
        stream->SetPreview(device, level);
    }
    return S_OK;
}
