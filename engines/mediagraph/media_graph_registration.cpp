#include <new>

#include "engines/mediagraph/host_filters.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_object.h"
#include "platform/com/class_table.h"

using haldor::mediagraph::MediaGraph;

HRESULT RegisterMediaGraphClasses() {
    for (const CLSID& graphClass :
         {CLSID_JXMediaGraph, CLSID_JXMediaGraphFileA, CLSID_JXMediaGraphFileB}) {
        HRESULT hr = RegisterComClass(graphClass, [graphClass](IUnknown*, REFIID riid, void** out) {
            if (out == nullptr) {
                return E_POINTER;
            }
            *out = nullptr;
            MediaGraph* graph = new (std::nothrow) MediaGraph(graphClass);
            if (graph == nullptr) {
                return E_OUTOFMEMORY;
            }
            graph->NonDelegatingAddRef();
            HRESULT created = graph->NonDelegatingQueryInterface(riid, out);
            graph->NonDelegatingRelease();
            return created;
        });
        if (FAILED(hr)) {
            return hr;
        }
    }
    return haldor::mediagraph::RegisterHostFilterClasses();
}
