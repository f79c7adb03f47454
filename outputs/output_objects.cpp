// The engine objects of a running output, handed to the property and automation code by
// channel name.
#include "app/main_dialog.h"

namespace {

// The output of that exact name in the outputs map; E_POINTER or E_INVALIDARG as the getters
// answer. The caller holds the outputs lock.
HRESULT FindOutput(CHaldorDlg& dialog, const WCHAR* channelName, IUnknown** object,
                   OutputEntry*& output) {
    if (channelName == nullptr || object == nullptr) {
        return E_POINTER;
    }
    const auto found = dialog.m_outputs.find(CString(channelName));
    if (found == dialog.m_outputs.end()) {
        return dialog.NoRunningOutput(channelName);
    }
    output = &found->second;
    return S_OK;
}

// The output's writer graph, held, taken under the outputs lock.
HRESULT FindWriterGraph(CHaldorDlg& dialog, const WCHAR* channelName, IUnknown** object,
                        ComPtr<IJXMediaGraph>& graph) {
    CAutoLock outputsLock(&dialog.m_outputsLock);
    OutputEntry* output = nullptr;
    const HRESULT hr = FindOutput(dialog, channelName, object, output);
    if (FAILED(hr)) {
        return hr;
    }
    graph = output->writer.writerGraph;
    return graph ? S_OK : E_UNEXPECTED;
}

}  // namespace

HRESULT CHaldorDlg::GetOutputStatsObject(const WCHAR* channelName, IUnknown** object) {
    ComPtr<IJXMediaGraph> graph;
    const HRESULT hr = FindWriterGraph(*this, channelName, object, graph);
    if (FAILED(hr)) {
        return hr;
    }
    // Asked outside the outputs lock: the graph is held.
    if (SUCCEEDED(graph->FindPart(u"Effect:JXStreamCorrInfo", 0, object))) {
        return S_OK;
    }
    return graph->FindPart(u"FileWriter", 0, object);
}

HRESULT CHaldorDlg::GetOutputGraphObject(const WCHAR* channelName, IUnknown** object) {
    ComPtr<IJXMediaGraph> graph;
    const HRESULT hr = FindWriterGraph(*this, channelName, object, graph);
    if (FAILED(hr)) {
        return hr;
    }
    *object = graph.Detach();
    return S_OK;
}

HRESULT CHaldorDlg::GetOutputHwEncoderObject(const WCHAR* channelName, IUnknown** object) {
    CAutoLock outputsLock(&m_outputsLock);
    OutputEntry* output = nullptr;
    const HRESULT hr = FindOutput(*this, channelName, object, output);
    if (FAILED(hr)) {
        return hr;
    }
    if (!output->hwEncoderObject) {
        return E_UNEXPECTED;
    }
    *object = ComPtr<IUnknown>(output->hwEncoderObject.Get()).Detach();
    return S_OK;
}
