// The virtual-camera processing graph: while "enableout" is on, the program picture goes to the
// instance's virtual-camera channel through the watermark filter. Every refresh builds it anew.
#include "app/description_numbers.h"
#include "app/graph_event_drain.h"
#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/main_menu_commands.h"
#include "common/xml/xml_parser2.h"
#include "outputs/haldor_watermark.h"
#include "platform/com/class_table.h"
#include "scenes/video_dlg.h"

namespace {

constexpr const WCHAR* kProcessingGraphConfiguration =
    u"<configure><source type=\"graphsplitter\" />"
    u"<target type=\"file\" filetype=\"JXForkProc\" />%s"
    u"<audiostream native=\"1\"><params copysample=\"1\" /></audiostream>"
    u"<params><event /></params></configure>";
constexpr const WCHAR* kProcessingVideoStream =
    u"<videostream native=\"1\"><params copysample=\"0\" /></videostream>";

// A graph that is there no longer runs, and goes.
void ReleaseProcessingGraph(ComPtr<IJXMediaGraph>& graph) {
    if (graph) {
        StopGraph(*graph.Get());
    }
    graph.Reset();
}

}  // namespace

HRESULT CHaldorDlg::StartVirtualCameraProcessing() {
    CString text;
    text.Format(kProcessingGraphConfiguration, kProcessingVideoStream);
    CJXXMLParser2 configuration;
    HRESULT hr = configuration.LoadXml(text);
    if (SUCCEEDED(hr)) {
        hr = configuration.SetValues(
            {{u"params\\event\\window", DecimalText(WindowNumber(m_hWnd))},
             {u"params\\event\\message",
              DecimalText(main_dialog_message::kVirtualCameraGraphEvent)},
             {u"target\\file", m_virtualCameraChannelName}});
    }
    if (SUCCEEDED(hr)) {
        hr = configuration.GetXml(text);
    }
    if (SUCCEEDED(hr)) {
        hr = CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                              reinterpret_cast<void**>(m_virtualCameraGraph.ReleaseAndGetAddressOf()));
    }
    if (FAILED(hr)) {
        return hr;
    }
    IRenderObject* programPicture =
        m_views.empty() ? nullptr : m_views[0]->m_videoDlg->m_watermarkLayer.Get();
    hr = m_virtualCameraGraph->AttachObject(u"Splitter:Source", 0, programPicture);
    if (FAILED(hr)) {
        return hr;
    }
    HRESULT made = S_OK;
    ComPtr<CHaldorWatermark> watermark(new (std::nothrow) CHaldorWatermark(nullptr, &made));
    if (!watermark || FAILED(made)) {
        return E_FAIL;
    }
    hr = m_virtualCameraGraph->AttachObject(u"EffectUnk:HaldorWatermark", 0,
                                            static_cast<IBaseFilter*>(watermark.Get()));
    if (SUCCEEDED(hr)) {
        hr = m_virtualCameraGraph->BuildFromConfiguration(text);
    }
    if (SUCCEEDED(hr)) {
        hr = SetGraphState(*m_virtualCameraGraph.Get(), u"running");
    }
    if (FAILED(hr)) {
        return hr;
    }
    m_virtualCameraGraph->SetBoolProperty(u"effect\\HaldorWatermark\\enable",
                                          m_settings.m_deviceOutputWatermark != 0 ? 1 : 0);
    return S_OK;
}

void CHaldorDlg::SetVirtualCameraConnected() {
    ReleaseProcessingGraph(m_virtualCameraGraph);
    m_virtualCameraConnected = 0;
    m_appEventQueue.PostAppOnEvent(u"propupdate", u"vcamconn", u"0");
    if (m_settings.m_deviceOutput != 0) {
        if (SUCCEEDED(StartVirtualCameraProcessing())) {
            UpdateVirtualCameraMute();
        } else {
            // The switch shows what runs.
            ReleaseProcessingGraph(m_virtualCameraGraph);
            m_settings.m_deviceOutput = 0;
        }
    }
    CheckMenuCommand(main_menu_command::kDeviceOutput, m_settings.m_deviceOutput);
}

void CHaldorDlg::UpdateVirtualCameraMute() {
    if (m_customAudioRenderGraph) {
        const bool silent =
            m_settings.m_deviceOutput == 0 && m_settings.m_deviceOutputAudio == 0;
        m_customAudioRenderGraph->SetBoolProperty(u"source\\mute", silent ? 1 : 0);
    }
}
