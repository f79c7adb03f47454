// The meters and the voice processing of the input mix graph: the pages start their meters
// again, each processing effect gets its settings text, and the meter filters are registered so
// that their events can be told apart and reach the dialog as meter messages.
#include "app/main_dialog.h"
#include "engines/mediagraph/media_graph.h"
#include "htmlui/control_html_dlg.h"
#include "platform/ui/message_queue.h"

namespace {

// The effect of `name` in the graph, asked for `Interface`; none when it is not there or does
// not answer.
template <class Interface>
ComPtr<Interface> FindEffect(IJXMediaGraph& graph, const CString& name) {
    CString partName;
    partName.Format(u"Effect:%s", name.GetString());
    ComPtr<IUnknown> part;
    ComPtr<Interface> effect;
    if (SUCCEEDED(graph.FindObject(partName.GetString(), 0, part.GetAddressOf())) && part) {
        part.As(&effect);
    }
    return effect;
}

// The filter flag that makes a meter filter report its levels as graph events.
constexpr ULONGLONG kMeterEventsFlag = 0x40000;

// The meter filters by id: the whole mix, the first device after the processing chain, then one
// per mix slot. Id -1 is never a meter.
CString MeterFilterName(LONG id) {
    if (id == -3) {
        return u"JXVolumeMeterOutput";
    }
    if (id == -2) {
        return u"JXVolumeMeterAfterDSP";
    }
    CString name;
    name.Format(u"JXFilterLoopbackMix%d", static_cast<int>(id));
    return name;
}

}  // namespace

void CHaldorDlg::ResetMeters() {
    static constexpr const WCHAR* kMetersInit = u"OnMetersInit();";
    if (!m_views.empty() && m_views[0]->m_htmlPanel && m_views[0]->m_htmlPanel->Browser()) {
        m_views[0]->m_htmlPanel->ExecuteScript(kMetersInit);
    }
    if (m_eventHandlers.HasHandlers(u"")) {
        m_eventHandlers.RunScript(kMetersInit, u"");
    }
}

void CHaldorDlg::ConfigureProcessingEffects() {
    ConfigureProcessingEffect(kMicrophoneGainEffect, m_settings.m_microphoneGainConfiguration);
    ConfigureProcessingEffect(kSoundDspEffect, m_settings.m_soundDspConfiguration);
    ConfigureProcessingEffect(kSoundSoxDspEffect, m_settings.m_soundSoxDspConfiguration);
}

void CHaldorDlg::ConfigureProcessingEffect(const WCHAR* name, const CString& configuration) {
    // Without the input mix graph, or with the effect not in its chain, nothing is configured;
    // the effect's answer changes nothing here.
    if (!m_microphoneGraph) {
        return;
    }
    if (ComPtr<IJXEffectSettings> settings =
            FindEffect<IJXEffectSettings>(*m_microphoneGraph.Get(), name)) {
        settings->Configure(configuration.GetString());
    }
}

void CHaldorDlg::RegisterMeters() {
    {
        CAutoLock lock(&m_metersLock);
        for (LONG id = -3; id < m_audioMixSlotCount; ++id) {
            if (id == -1) {
                continue;
            }
            const ComPtr<IBaseFilter> filter =
                FindEffect<IBaseFilter>(*m_microphoneGraph.Get(), MeterFilterName(id));
            if (!filter) {
                continue;
            }
            m_meterTable[filter.Get()] = id;
            ComPtr<IJXFilterProp> flags;
            if (SUCCEEDED(filter.As(&flags))) {
                flags->SetFlagBits(kMeterEventsFlag);
            }
        }
    }
    LONGLONG eventHandle = 0;
    if (SUCCEEDED(m_microphoneGraph->GetInt64Property(u"params\\event\\handle", &eventHandle))) {
        m_meterEventThread.m_watchedEvent = reinterpret_cast<HANDLE>(eventHandle);
        m_meterEventThread.m_window = m_hWnd;
        m_meterEventThread.m_message = main_dialog_message::kMeterEvent;
        m_meterEventThread.m_wParam = 0;
        m_meterEventThread.m_lParam = 0;
        m_meterEventThread.Start();
    }
}
