#include "items/reconnect_source_graph.h"

#include "platform/com/com_ptr.h"

HRESULT ReconnectSourceGraph(IJXMediaGraph* graph, const WCHAR* dialogName, HWND owner,
                             LONG flags) {
    if (graph == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = E_FAIL;
    ComPtr<IUnknown> part;
    ComPtr<IJXMediaGraph> device;
    if (SUCCEEDED(graph->FindPart(u"video_isolation_graph", 0, part.GetAddressOf())) && part &&
        SUCCEEDED(part->QueryInterface(uuidof<IJXMediaGraph>(),
                                       reinterpret_cast<void**>(device.GetAddressOf())))) {
        hr = device->ShowFilterProperties(dialogName, owner, flags);
    }
    if (!device || (FAILED(hr) && hr != VFW_E_CANNOT_CONNECT)) {
        hr = graph->ShowFilterProperties(dialogName, owner, flags);
    }
    if (hr == VFW_E_CANNOT_CONNECT) {
        graph->SetText(u"state\\state", u"stopped");
        graph->SetInt(u"target\\video\\update", 1);
        graph->SetText(u"state\\state", u"running");
    }
    return hr;
}
