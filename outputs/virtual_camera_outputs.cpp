// Virtual-camera outputs: an output per camera client of the frame server, per page-started
// virtual camera and for the kernel camera, each composing its picture and handing it to a graph
// whose target serves it (the frame target's clients, or the kernel camera's driver).
#include "app/description_numbers.h"
#include "app/graph_event_drain.h"
#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "common/xml/xml_parser2.h"
#include "outputs/camera_client_flag.h"
#include "outputs/virtual_camera_channel.h"
#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"
#include "platform/com/error_info.h"

namespace {

// The output name of the kernel camera, whose graph renders into its driver.
constexpr const WCHAR* kKernelCameraOutput = u"kernel";
constexpr DWORD kMediaGraphClassContext = 0x17;

constexpr const WCHAR* kCameraGraphConfiguration =
    u"<configure><source type=\"graphsplitter\" />"
    u"<target type=\"file\" filetype=\"JXForkProc\" />"
    u"<videostream native=\"1\"><params copysample=\"0\" /></videostream>"
    u"<audiostream native=\"1\"><params copysample=\"1\" /></audiostream>"
    u"<params><event /></params></configure>";

// The kernel camera output object, told the driver `target` names (empty: the default one).
HRESULT MakeKernelCameraTarget(const CString& target, ComPtr<IUnknown>& object) {
    GUID driver = GUID_NULL;
    HRESULT hr = target.IsEmpty() ? S_OK : IIDFromString(target.GetString(), &driver);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IJXDeviceTarget> device;
    hr = CoCreateInstance(CLSID_JXVirtualCameraOutput, nullptr, CLSCTX_ALL,
                          uuidof<IJXDeviceTarget>(),
                          reinterpret_cast<void**>(device.GetAddressOf()));
    if (SUCCEEDED(hr)) {
        hr = device->SetDeviceId(driver);
    }
    if (SUCCEEDED(hr)) {
        object = ComPtr<IUnknown>(device.Get());
    }
    return hr;
}

}  // namespace

HRESULT CHaldorDlg::StartVirtualCameraOutput(const WCHAR* channelXml) {
    if (channelXml == nullptr) {
        return E_POINTER;
    }
    VirtualCameraChannel channel;
    const SIZE outputSize{static_cast<LONG>(OutputWidth()), static_cast<LONG>(OutputHeight())};
    HRESULT hr = ReadVirtualCameraChannel(channelXml, outputSize, channel);
    if (FAILED(hr)) {
        return hr;
    }
    hr = StartClientOutput(channel.name, channel.picture, channel.target);
    if (FAILED(hr)) {
        CString why;
        why.Format(u"the virtual camera \"%s\" (channel \"%s\", %d x %d) does not start",
                   channel.name.GetString(), channel.target.GetString(), channel.picture.width,
                   channel.picture.height);
        return haldor::com::FailBecause(hr, why.str());
    }
    return hr;
}

HRESULT CHaldorDlg::StopVirtualCameraOutput(const WCHAR* name) {
    // Each output leaves the map before it stops, as StopStream's do.
    CAutoLock outputsLock(&m_outputsLock);
    if (name == nullptr) {
        while (!m_virtualCameraOutputs.empty()) {
            OutputMap::node_type stopped =
                m_virtualCameraOutputs.extract(m_virtualCameraOutputs.begin());
            StopOutputs(stopped.mapped());
        }
        return S_OK;
    }
    if (OutputMap::node_type stopped = m_virtualCameraOutputs.extract(CString(name))) {
        StopOutputs(stopped.mapped());
    }
    return S_OK;
}

HRESULT CHaldorDlg::StartClientOutput(const CString& name,
                                      const CZorvicStreamingOutputSet& settings,
                                      const CString& target) {
    if (name.IsEmpty()) {
        return E_INVALIDARG;
    }
    CAutoLock outputsLock(&m_outputsLock);
    StopVirtualCameraOutput(name);
    OutputEntry entry;
    entry.channelName = name;
    const LONG sequence = m_outputSequence++;
    entry.writer.sequenceNumber = sequence;
    const HRESULT hr = BuildKernelCameraGraph(entry, settings, target);
    if (FAILED(hr)) {
        m_outputSequence = sequence;
        StopOutputs(entry);
        return hr;
    }
    m_virtualCameraOutputs[name] = entry;
    return S_OK;
}

HRESULT CHaldorDlg::BuildKernelCameraGraph(OutputEntry& output,
                                           const CZorvicStreamingOutputSet& settings,
                                           const CString& target) {
    CAutoLock outputsLock(&m_outputsLock);
    HRESULT hr = UpdateOutputComposition(&output.composition, settings);
    if (FAILED(hr)) {
        return hr;
    }
    IJXMediaGraph* graph = nullptr;
    hr = CoCreateInstance(CLSID_JXMediaGraph, nullptr, kMediaGraphClassContext,
                          uuidof<IJXMediaGraph>(), reinterpret_cast<void**>(&graph));
    if (FAILED(hr)) {
        return hr;
    }
    output.writer.writerGraph.Attach(graph);
    CJXXMLParser2 configuration;
    hr = configuration.LoadXml(kCameraGraphConfiguration);
    if (SUCCEEDED(hr)) {
        hr = configuration.SetValues(
            {{u"params\\event\\window", DecimalText(WindowNumber(m_hWnd))},
             {u"params\\event\\message", DecimalText(main_dialog_message::kOutputGraphEvent)},
             {u"params\\event\\instdata", DecimalText(output.writer.sequenceNumber)}});
    }
    if (SUCCEEDED(hr) && output.channelName != kKernelCameraOutput) {
        hr = configuration.SetValue(u"target\\file", target);
    } else if (SUCCEEDED(hr)) {
        ComPtr<IUnknown> kernelTarget;
        hr = configuration.SetValue(u"target\\type", u"custom");
        if (SUCCEEDED(hr)) {
            hr = MakeKernelCameraTarget(target, kernelTarget);
        }
        if (SUCCEEDED(hr)) {
            hr = graph->AttachObject(u"Render:CustomV", 0, kernelTarget.Get());
        }
    }
    CString text;
    if (SUCCEEDED(hr)) {
        hr = configuration.GetXml(text);
    }
    if (SUCCEEDED(hr)) {
        output.writerSource = output.composition->m_sceneObject;
        hr = graph->AttachObject(u"Splitter:Source", 0, output.writerSource.Get());
    }
    if (SUCCEEDED(hr)) {
        hr = graph->BuildFromConfiguration(text);
    }
    if (SUCCEEDED(hr)) {
        hr = SetGraphState(*graph, u"running");
    }
    return hr;
}

HRESULT CHaldorDlg::ConfigureVirtualCameraSource(const CString& name, INT active) {
    CAutoLock outputsLock(&m_outputsLock);
    const auto found = m_virtualCameraOutputs.find(name);
    if (found == m_virtualCameraOutputs.end()) {
        return E_INVALIDARG;
    }
    const ComPtr<IJXMediaGraph>& graph = found->second.writer.writerGraph;
    if (!graph) {
        return E_FAIL;
    }
    MarkCameraClientsActive(*graph.Get(), active != 0);
    return S_OK;
}
