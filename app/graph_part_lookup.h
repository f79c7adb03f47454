// Finding a named part of a media graph ("Live:VideoSource", "Effect:JXVideoGrab") as one of its
// interfaces.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_ptr.h"

// The graph part `name` as interface T; none when the part is missing or lacks the interface.
template <class T>
ComPtr<T> FindGraphPart(IJXMediaGraph& graph, const WCHAR* name) {
    ComPtr<IUnknown> part;
    ComPtr<T> face;
    if (SUCCEEDED(graph.FindPart(name, 0, part.GetAddressOf())) && part) {
        part->QueryInterface(uuidof<T>(), reinterpret_cast<void**>(face.GetAddressOf()));
    }
    return face;
}
