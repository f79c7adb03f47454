// The dialog's live audio graphs: the input mix graph that mixes every input device and runs the
// voice processing, and the application's recording track. They are rebuilt whole; the
// automation clients hear before a rebuild that the sound devices are about to be let go and
// after it that they are back.
#include "app/audio_graph_texts.h"
#include "app/main_dialog.h"
#include "app/microphone_mix_format.h"
#include "common/xml/xml_parser.h"
#include "control/events/app_event_queue.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"
#include "platform/ui/message_queue.h"
#include "scenes/video_thread.h"

namespace {

// The automation side only: the page hears nothing of this.
void TellAutomationClients(CHaldorDlg& dialog, const WCHAR* text) {
    dialog.m_appEventQueue.QueueEntry(std::make_unique<AppEventQueueEntry>(
        AppEventKind::ShowSettings, text, nullptr, nullptr, 0, 0));
}

// A graph made from `text` on the render clock, so that sound and pictures share one time.
HRESULT BuildLiveAudioGraph(const CString& text, IUnknown* clock, ComPtr<IJXMediaGraph>& graph) {
    HRESULT hr = CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                                  reinterpret_cast<void**>(graph.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) {
        hr = graph->PrepareConfiguration(text.GetString());
    }
    if (SUCCEEDED(hr)) {
        // A graph that cannot take the clock keeps its own; that is no failure.
        graph->AttachObject(u"Graph:Clock", 0, clock);
        hr = graph->BuildFromConfiguration(text.GetString());
    }
    return hr;
}

// True only when the graph says that it runs: a state it cannot name is no proof that sound
// flows, and a silent input must be reported rather than taken for a working one.
bool ReportsRunning(IJXMediaGraph& graph) {
    BSTR state = nullptr;
    const HRESULT hr = graph.GetTextProperty(u"state\\state", &state);
    const CString text(state, static_cast<int>(SysStringLen(state)));
    SysFreeString(state);
    return SUCCEEDED(hr) && text == u"running";
}

}  // namespace

HRESULT CHaldorDlg::RebuildAudioGraphs() {
    TellAutomationClients(*this, u"audio:freeresources");
    const HRESULT hr = BuildAudioGraphs();
    TellAutomationClients(*this, u"audio:ready");
    return hr;
}

HRESULT CHaldorDlg::BuildAudioGraphs() {
    m_meterEventThread.Stop();
    m_monitorGraph.Reset();
    m_customAudioRenderGraph.Reset();
    m_microphoneGraph.Reset();
    m_audioTrackGraphs.clear();
    ResetMeters();
    {
        CAutoLock lock(&m_metersLock);
        m_meterTable.clear();
    }
    if (m_audioProxyInput) {
        const WAVEFORMATEX format = MicrophoneMixFormat(m_settings);
        m_audioProxyInput->SetFormat(&format);
    }
    if (m_settings.m_experimental.audioengine != 0) {
        // The audio engine's objects mix the sound; no live graph is built.
        BuildVirtualMicrophoneGraph();
        SetVirtualCameraConnected();
        BuildMonitorGraph();
        return S_OK;
    }

    IUnknown* const clock = m_videoThread->m_clock.Get();
    CString text;
    HRESULT hr = InputMixGraphText(m_settings, m_audioMixSlotCount, text);
    if (FAILED(hr)) {
        return hr;
    }
    // Kept even when its build fails: it is there, not built and not running.
    hr = BuildLiveAudioGraph(text, clock, m_microphoneGraph);
    if (FAILED(hr)) {
        return hr;
    }
    ConfigureProcessingEffects();
    if (m_settings.m_experimental.multitrackrec != 0) {
        m_audioTrackGraphs.resize(static_cast<std::size_t>(m_audioMixSlotCount));
        for (ComPtr<IJXMediaGraph>& trackGraph : m_audioTrackGraphs) {
            hr = TrackGraphText(m_settings, text);
            if (SUCCEEDED(hr)) {
                hr = BuildLiveAudioGraph(text, clock, trackGraph);
            }
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    ApplyMixDevices();
    RegisterMeters();
    m_microphoneGraph->SetTextProperty(u"state\\state", u"running");
    for (const ComPtr<IJXMediaGraph>& trackGraph : m_audioTrackGraphs) {
        trackGraph->SetTextProperty(u"state\\state", u"running");
    }
    if (!ReportsRunning(*m_microphoneGraph.Get())) {
        // Reported to the pages as an abort of the sound input.
        m_microphoneGraph->SetTextProperty(u"state\\state", u"stopped");
        PostMessageW(m_hWnd, main_dialog_message::kMeterEvent, 0, static_cast<LPARAM>(E_FAIL));
    }
    BuildVirtualMicrophoneGraph();
    SetVirtualCameraConnected();
    BuildMonitorGraph();
    return S_OK;
}

// What the monitor and the virtual microphone play: the audio engine's final mix in its mode,
// else the input mix graph.
IUnknown* CHaldorDlg::MixedSoundSource() const {
    return m_settings.m_experimental.audioengine != 0
               ? static_cast<IUnknown*>(m_finalMix.Get())
               : static_cast<IUnknown*>(m_microphoneGraph.Get());
}

HRESULT CHaldorDlg::BuildMonitorGraph() {
    m_monitorGraph.Reset();
    if (m_settings.m_soundMonitorConfiguration.IsEmpty()) {
        return S_OK;
    }
    HRESULT hr =
        CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                         reinterpret_cast<void**>(m_monitorGraph.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    CString text;
    hr = MonitorGraphText(m_settings, text);
    if (SUCCEEDED(hr)) {
        hr = m_monitorGraph->AttachObject(u"Splitter:Source", 0, MixedSoundSource());
    }
    if (SUCCEEDED(hr)) {
        hr = m_monitorGraph->BuildFromConfiguration(text.GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = m_monitorGraph->SetTextProperty(u"state\\state", u"running");
    }
    return hr;
}

HRESULT CHaldorDlg::AttachVirtualMicrophoneDriver(CJXXMLParser& document) {
    HRESULT hr = document.SetAttribute(u"target\\type", u"custom");
    ComPtr<IUnknown> renderer;
    if (SUCCEEDED(hr)) {
        hr = CoCreateInstance(CLSID_JXCustomAudioRenderer, nullptr, CLSCTX_ALL, IID_IUnknown,
                              reinterpret_cast<void**>(renderer.GetAddressOf()));
    }
    ComPtr<IJXDeviceTarget> target;
    if (SUCCEEDED(hr)) {
        hr = renderer.As(&target);
    }
    GUID driver{};
    if (SUCCEEDED(hr) && !m_settings.m_virtualMicKernel.IsEmpty()) {
        hr = IIDFromString(m_settings.m_virtualMicKernel.GetString(), &driver);
    }
    if (SUCCEEDED(hr)) {
        hr = target->SetDeviceId(driver);
    }
    if (SUCCEEDED(hr)) {
        hr = m_customAudioRenderGraph->AttachObject(u"Render:CustomA", 0, renderer.Get());
    }
    return hr;
}

HRESULT CHaldorDlg::BuildVirtualMicrophoneGraph() {
    m_customAudioRenderGraph.Reset();
    HRESULT hr = CoCreateInstance(
        CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
        reinterpret_cast<void**>(m_customAudioRenderGraph.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    CJXXMLParser document;
    hr = document.Load(VirtualMicrophoneGraphText(m_settings, m_hWnd).GetString(), false);
    if (SUCCEEDED(hr)) {
        hr = m_settings.m_deviceOutputAudioDriver != 0
                 ? AttachVirtualMicrophoneDriver(document)
                 : document.SetAttribute(u"target\\file", m_virtualCameraChannelName.GetString());
    }
    BSTR xml = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&xml);
    }
    const CString text(xml, static_cast<int>(SysStringLen(xml)));
    SysFreeString(xml);
    if (SUCCEEDED(hr)) {
        hr = m_customAudioRenderGraph->AttachObject(u"Splitter:Source", 0, MixedSoundSource());
    }
    if (SUCCEEDED(hr)) {
        hr = m_customAudioRenderGraph->BuildFromConfiguration(text.GetString());
    }
    if (FAILED(hr)) {
        return hr;
    }
    UpdateVirtualCameraMute();
    return m_customAudioRenderGraph->SetTextProperty(u"state\\state", u"running");
}

HRESULT CHaldorDlg::BuildApplicationTrackGraph() {
    m_applicationTrackGraph.Reset();
    if (m_settings.m_experimental.multitrackrec == 0 || m_settings.m_activeAppAudioTracking == 0) {
        return S_OK;
    }
    CString text;
    HRESULT hr = TrackGraphText(m_settings, text);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IJXMediaGraph> graph;
    hr = BuildLiveAudioGraph(text, m_videoThread->m_clock.Get(), graph);
    if (FAILED(hr)) {
        return hr;
    }
    m_applicationTrackGraph = graph;
    SetApplicationAudioSource();
    m_applicationTrackGraph->SetTextProperty(u"state\\state", u"running");
    return S_OK;
}

HRESULT CHaldorDlg::SetApplicationAudioSource() {
    const DWORD process = m_settings.m_appAudioProcess;
    CString description;
    if (process != 0) {
        description.Format(
            u"<object id=\"appinput\" source=\"pid:%u\">"
            u"<effect id=\"volume\" name=\"volume\" config=\"volume:1&amp;enable:1\" /></object>",
            static_cast<unsigned>(process));
    } else {
        description =
            u"<object id=\"appinput\" source=\"default\">"
            u"<effect id=\"volume\" name=\"volume\" config=\"volume:0&amp;enable:0\" /></object>";
    }
    HRESULT hr = S_OK;
    if (m_applicationAudioInput) {
        hr = m_applicationAudioInput->Update(description.GetString(), nullptr);
    } else if (m_audioEngine) {
        hr = m_audioEngine->CreateObject(description.GetString(), nullptr,
                                         m_applicationAudioInput.ReleaseAndGetAddressOf());
    } else {
        hr = E_UNEXPECTED;
    }
    if (FAILED(hr)) {
        return hr;
    }
    m_applicationAudioInput->SetText(u"custom\\name", u"Application Audio");
    if (!m_applicationTrackGraph) {
        return E_UNEXPECTED;
    }
    // The track plays the application, or the silent default device while there is none.
    CJXAudioInputMixDev device(u"default", 0.0, 0);
    if (process != 0) {
        device.id.Format(u"pid:%u", static_cast<unsigned>(process));
        device.level = 1.0;
        device.enable = 1;
    }
    ComPtr<IUnknown> filter;
    m_applicationTrackGraph->FindPart(u"Effect:JXFilterLoopbackMix", 0, filter.GetAddressOf());
    m_applicationTrackGraph->SetTextProperty(u"custom\\name", u"Application Audio");
    return ApplyMixDeviceToFilter(filter.Get(), device, FALSE);
}
