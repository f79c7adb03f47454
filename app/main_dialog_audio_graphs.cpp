// The dialog's live audio graphs: the input mix graph that mixes every input device and runs the
// voice processing, and the application's recording track. They are rebuilt whole; the
// automation clients hear before a rebuild that the sound devices are about to be let go and
// after it that they are back.
#include "app/audio_graph_texts.h"
#include "app/main_dialog.h"
#include "app/microphone_mix_format.h"
#include "control/events/app_event_queue.h"
#include "engines/mediagraph/media_graph.h"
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

// True when the graph reports that it runs; a state without text counts as running.
bool ReportsRunning(IJXMediaGraph& graph) {
    BSTR state = nullptr;
    const HRESULT hr = graph.GetTextProperty(u"state\\state", &state);
    const CString text(state, static_cast<int>(SysStringLen(state)));
    SysFreeString(state);
    return SUCCEEDED(hr) && (text.IsEmpty() || text == u"running");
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
    SetVirtualCameraConnected();
    BuildMonitorGraph();
    return S_OK;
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
    // What is mixed: the audio engine's final mix in its mode, else the input mix graph.
    IUnknown* const mixed = m_settings.m_experimental.audioengine != 0
                                ? static_cast<IUnknown*>(m_finalMix.Get())
                                : static_cast<IUnknown*>(m_microphoneGraph.Get());
    hr = m_monitorGraph->AttachObject(u"Splitter:Source", 0, mixed);
    if (SUCCEEDED(hr)) {
        hr = m_monitorGraph->BuildFromConfiguration(MonitorGraphText(m_settings).GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = m_monitorGraph->SetTextProperty(u"state\\state", u"running");
    }
    return hr;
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
    m_applicationTrackGraph->SetTextProperty(u"custom\\name", u"Application Audio");
    return S_OK;
}
