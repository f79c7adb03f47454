// The property dialogs of the filters of a source's graph, and the question whether a filter has
// one.
#include "sources/source_properties.h"

#include "platform/com/com_ptr.h"

namespace {

HRESULT AskIsolationGraph(IJXMediaGraph& graph, const WCHAR* part, HWND window, LONG flags) {
    ComPtr<IUnknown> found;
    ComPtr<IJXMediaGraph> isolation;
    if (FAILED(graph.FindPart(u"video_isolation_graph", 0, found.GetAddressOf())) || !found ||
        FAILED(found.As(&isolation))) {
        return E_FAIL;
    }
    return isolation->ShowFilterProperties(part, window, flags);
}

}  // namespace

HRESULT ShowSourceFilterProperties(IJXMediaGraph* graph, const WCHAR* part, LONGLONG window,
                                   DWORD flags) {
    if (graph == nullptr) {
        return E_POINTER;
    }
    const HWND owner = reinterpret_cast<HWND>(static_cast<intptr_t>(window));
    const LONG flagBits = static_cast<LONG>(flags);
    const HRESULT hr = AskIsolationGraph(*graph, part, owner, flagBits);
    if (hr == VFW_E_CANNOT_CONNECT) {
        // The isolated device needs its graph opened again: stop, rebuild from the loaded
        // configuration, run.
        graph->SetText(u"state\\state", u"stopped");
        graph->ReloadConfiguration(nullptr);
        graph->SetText(u"state\\state", u"running");
        return hr;
    }
    if (FAILED(hr)) {
        return graph->ShowFilterProperties(part, owner, flagBits);
    }
    return hr;
}
