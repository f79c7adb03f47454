#include "outputs/output_object_pending_calls.h"

#include "app/main_dialog.h"
#include "outputs/output_entry.h"

namespace {

// The writer graph of the output named `channel`, taken under the outputs lock.
HRESULT FindWriterGraph(CHaldorDlg& dialog, const WCHAR* channel, IUnknown** object,
                        ComPtr<IJXMediaGraph>& graph) {
    if (channel == nullptr || object == nullptr) {
        return E_POINTER;
    }
    CAutoLock outputsLock(&dialog.m_outputsLock);
    const auto output = dialog.m_outputs.find(CString(channel));
    if (output == dialog.m_outputs.end()) {
        return E_INVALIDARG;
    }
    graph = output->second.writerGraph;
    return graph ? S_OK : E_UNEXPECTED;
}

}  // namespace

HRESULT GetOutputStatsObject(CHaldorDlg& dialog, const WCHAR* channel, IUnknown** object) {
    ComPtr<IJXMediaGraph> graph;
    const HRESULT hr = FindWriterGraph(dialog, channel, object, graph);
    if (FAILED(hr)) {
        return hr;
    }
    if (SUCCEEDED(graph->FindPart(u"Effect:JXStreamCorrInfo", 0, object))) {
        return S_OK;
    }
    return graph->FindPart(u"FileWriter", 0, object);
}

HRESULT GetOutputGraphObject(CHaldorDlg& dialog, const WCHAR* channel, IUnknown** object) {
    ComPtr<IJXMediaGraph> graph;
    const HRESULT hr = FindWriterGraph(dialog, channel, object, graph);
    if (FAILED(hr)) {
        return hr;
    }
    *object = graph.Detach();
    return S_OK;
}

HRESULT GetOutputHwEncoderObject(CHaldorDlg& dialog, const WCHAR* channel, IUnknown** object) {
    if (channel == nullptr || object == nullptr) {
        return E_POINTER;
    }
    CAutoLock outputsLock(&dialog.m_outputsLock);
    return dialog.m_outputs.count(CString(channel)) == 0 ? E_INVALIDARG : E_UNEXPECTED;
}
