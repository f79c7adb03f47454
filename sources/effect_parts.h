// The effect parts of a source's graph: the part "Effect:<id>" of an effect line of the
// graph's configuration, found by the appliers that set it up while the graph runs.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

// The effect part of `id`; none when the graph has no such part (an optional effect it dropped,
// or one its configuration did not ask for).
inline ComPtr<IUnknown> FindEffectPart(IJXMediaGraph& graph, const WCHAR* id) {
    ComPtr<IUnknown> part;
    const CString name = CString(u"Effect:") + id;
    if (FAILED(graph.FindPart(name.GetString(), 0, part.GetAddressOf()))) {
        part.Reset();
    }
    return part;
}

// The part's interface T into `face`: the query's result (E_NOINTERFACE when it lacks T).
template <class T>
HRESULT QueryEffect(IUnknown& part, ComPtr<T>& face) {
    return part.QueryInterface(uuidof<T>(),
                               reinterpret_cast<void**>(face.ReleaseAndGetAddressOf()));
}
