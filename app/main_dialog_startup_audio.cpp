// The audio side of the initialisation: the audio engine on the render clock, the default
// microphone and speakers, the audio proxy channel other processes send sound through, and the
// default devices of the input mix.
#include "app/create_by_class.h"
#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/microphone_mix_format.h"
#include "devices/audio_engine_sources_mix.h"
#include "scenes/video_thread.h"

namespace {

// Bit of "experimental:audioengine": the speakers are not an object of the mix.
constexpr DWORD kNoSpeakersObject = 0x02;

// The description of a default device's object: its meters and its volume switch.
CString DefaultDeviceDescription(const WCHAR* id, const WCHAR* source, const WCHAR* tag,
                                 DWORD volumePercent, BOOL enable) {
    CString text;
    text.Format(
        u"<object id=\"%s\" source=\"%s\" tag=\"%s\">\t"
        u"<effect id=\"meters\" name=\"meters\" config=\"period:1000000\" />\t"
        u"<effect id=\"volume\" name=\"volume\" config=\"volume:%f&amp;enable:%d\" />"
        u"</object>",
        id, source, tag, static_cast<double>(volumePercent) / 100.0, static_cast<int>(enable));
    return text;
}

}  // namespace

HRESULT CHaldorDlg::StartAudioEngine() {
    HRESULT hr = CreateByClass(CLSID_ZorvicAudioEngine, m_audioEngine);
    if (FAILED(hr)) {
        return hr;
    }
    hr = m_audioEngine->SetNotificationWindow(m_hWnd, main_dialog_message::kAudioEngineEvent, 0);
    if (FAILED(hr)) {
        return hr;
    }
    // Audio and video share one clock.
    hr = m_audioEngine->AttachObject(u"clock", 0, m_videoThread->m_clock.Get());
    if (FAILED(hr)) {
        return hr;
    }
    const WAVEFORMATEX format = MicrophoneMixFormat(m_settings);
    hr = m_audioEngine->SetFormat(&format);
    if (FAILED(hr)) {
        return hr;
    }
    const CString& options = m_settings.m_microphoneBufferConfiguration;
    hr = m_audioEngine->SetCaptureLatency(
        static_cast<LONGLONG>(m_settings.m_microphoneCaptureLatency) * 10000,
        options.IsEmpty() ? nullptr : options.GetString());
    if (FAILED(hr)) {
        return hr;
    }
    hr = m_audioEngine->Switch(1);
    if (FAILED(hr)) {
        return hr;
    }
    hr = CreateAudioSourcesMix(m_audioSourcesMix.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    hr = m_audioSourcesMix->AttachEngine(m_audioEngine.Get());
    if (FAILED(hr)) {
        return hr;
    }
    return BuildFinalMix();
}

HRESULT CHaldorDlg::WriteDefaultAudioDevices() {
    HRESULT hr = SetProperty(
        u"audiodev:0",
        DefaultDeviceDescription(u"source_0", u"default:1", u"microphone",
                                 m_settings.m_microphoneVolume, m_settings.m_captureMicrophone),
        255);
    if (FAILED(hr) || (m_settings.m_experimental.audioengine & kNoSpeakersObject) != 0) {
        return hr;
    }
    return SetProperty(
        u"audiodev:1",
        DefaultDeviceDescription(u"source_1", u"default", u"speakers", m_settings.m_speakersVolume,
                                 m_settings.m_captureSpeakers),
        255);
}

HRESULT CHaldorDlg::EnsureAudioProxyObjects() {
    if (m_audioProxyInput && m_audioProxyRender) {
        return S_OK;
    }
    ComPtr<IZorvicAudioProxy> channel;
    HRESULT hr = CreateByClass(CLSID_ZorvicAudioProxyChannel, channel);
    if (FAILED(hr)) {
        return hr;
    }
    m_audioProxyServer.Stop();
    ComPtr<IZorvicAudioProxyServer> server;
    hr = CreateByClass(CLSID_ZorvicAudioProxyServer, server);
    if (FAILED(hr)) {
        return hr;
    }
    m_audioProxyServer.server = server;
    hr = server->SetName(m_audioProxyName);
    if (SUCCEEDED(hr)) {
        hr = server->SetValue(-1);
    }
    if (SUCCEEDED(hr)) {
        hr = server->Start();
    }
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IZorvicAudioProxyChannel> naming;
    hr = channel.As(&naming);
    if (SUCCEEDED(hr)) {
        hr = naming->SetProxyName(m_audioProxyName);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (!m_audioProxyInput) {
        m_audioProxyInput = channel;
    }
    if (!m_audioProxyRender) {
        m_audioProxyRender = channel;
    }
    return S_OK;
}

void CHaldorDlg::AppendDefaultAudioInputMixDevices() {
    std::vector<CJXAudioInputMixDev>& devices = m_settings.m_audioInputMixDevices.devices;
    devices.emplace_back(u"default:1", m_settings.m_microphoneVolume / 100.0,
                         m_settings.m_captureMicrophone);
    devices.emplace_back(u"default", m_settings.m_speakersVolume / 100.0,
                         m_settings.m_captureSpeakers);
}
