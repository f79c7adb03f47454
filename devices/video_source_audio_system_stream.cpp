#include "devices/video_source_audio_system_stream.h"

#include "devices/audio_mix_description.h"
#include "devices/engine_object_id.h"

namespace {

constexpr const WCHAR* kStreamVolumePath = u"effect:vol\\config";

}  // namespace

CString StreamVolumeText(const float* volumes, UINT count) {
    CString text;
    if (volumes == nullptr || count == 0) {
        return text;
    }
    text = u"volume:";
    for (UINT channel = 0; channel < count; ++channel) {
        if (channel != 0) {
            text += u",";
        }
        text.AppendFormat(u"%.9e", static_cast<double>(volumes[channel]));
    }
    return text;
}

CVideoSourceAudioSystemStream::CVideoSourceAudioSystemStream(IAudioClient* client)
    : m_client(client), m_pushSource(new CVideoSourceAudioSystemPushSource) {}

CString CVideoSourceAudioSystemStream::Id() {
    CAutoLock lock(&m_lock);
    return m_id;
}

HRESULT CVideoSourceAudioSystemStream::BuildObjectXml(CString& xml) const {
    AudioMixDescription description;
    HRESULT hr = description.Start({{u"id", m_id.str()}, {u"source", u"custom"}});
    if (SUCCEEDED(hr)) {
        hr = description.Append(u"effect", {{u"id", u"vol"}, {u"name", u"volumech"}});
    }
    if (SUCCEEDED(hr)) {
        hr = description.SetValue(u"effect\\config", m_volumeText);
    }
    if (SUCCEEDED(hr) && m_previewDevice) {
        CString level;
        level.Format(u"%.9e", static_cast<double>(m_previewLevel));
        hr = description.SetValue(u"preview\\enable", u"1");
        if (SUCCEEDED(hr)) {
            hr = description.SetValue(u"preview\\device", *m_previewDevice);
        }
        if (SUCCEEDED(hr)) {
            hr = description.SetValue(u"preview\\level", level);
        }
    }
    return FAILED(hr) ? hr : description.GetText(xml);
}

HRESULT CVideoSourceAudioSystemStream::Register(IZorvicAudioEngine* engine, const CString& prefix) {
    CAutoLock lock(&m_lock);
    if (m_engineObject) {
        return S_FALSE;
    }
    if (engine == nullptr) {
        return E_POINTER;
    }
    CString lead = prefix.IsEmpty() ? CString(u"obj-src-") : prefix + u"-";
    HRESULT hr = NewEngineObjectId(lead, m_id);
    CString xml;
    if (SUCCEEDED(hr)) {
        hr = BuildObjectXml(xml);
    }
    if (SUCCEEDED(hr)) {
        hr = engine->CreateObject(xml.GetString(),
                                  static_cast<IZorvicAudioEnginePushSource*>(m_pushSource.Get()),
                                  m_engineObject.ReleaseAndGetAddressOf());
    }
    return hr;
}

HRESULT CVideoSourceAudioSystemStream::SetVolume(const float* volumes, UINT count) {
    CAutoLock lock(&m_lock);
    m_volumeText = StreamVolumeText(volumes, count);
    if (m_engineObject) {
        m_engineObject->SetText(kStreamVolumePath, m_volumeText.GetString());
    }
    return S_OK;
}

HRESULT CVideoSourceAudioSystemStream::SetPreview(const std::optional<CString>& device,
                                                  float level) {
    CAutoLock lock(&m_lock);
    bool changed = false;
    if (device != m_previewDevice) {
        m_previewDevice = device;
        changed = true;
    }
    if (level != m_previewLevel) {
        m_previewLevel = level;
        changed = true;
    }
    if (!changed || !m_engineObject) {
        return S_OK;
    }
    CString xml;
    const HRESULT hr = BuildObjectXml(xml);
    if (FAILED(hr)) {
        return hr;
    }
    return m_engineObject->Update(xml.GetString(),
                                  static_cast<IZorvicAudioEnginePushSource*>(m_pushSource.Get()));
}
