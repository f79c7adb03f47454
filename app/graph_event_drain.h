// How the window procedure reads a graph's events: one message drains every event that waited,
// so the engine need not post once per event. And how a handler stops or starts a graph.
#pragma once

#include "engines/mediagraph/media_graph.h"

// Hands every waiting event of `graph` to `handle(code, param1, param2)`, oldest first, without
// waiting for more.
template <class Handle>
void DrainGraphEvents(IJXMediaGraph& graph, Handle&& handle) {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (graph.GetNextEvent(&code, &param1, &param2, 0) == S_OK) {
        handle(code, param1, param2);
    }
}

// Whether an event's first parameter carries `result` (engines pass HRESULTs in it).
inline bool ParamIsResult(LONG_PTR param, HRESULT result) {
    return static_cast<HRESULT>(param) == result;
}

// The text a graph keeps its run state at: "running", "paused" or "stopped".
inline constexpr const WCHAR* kGraphStatePath = u"state\\state";

// Setting the state takes effect at once; the graph's answer.
inline HRESULT SetGraphState(IJXMediaGraph& graph, const WCHAR* state) {
    return graph.SetText(kGraphStatePath, state);
}
inline void StopGraph(IJXMediaGraph& graph) {
    SetGraphState(graph, u"stopped");
}
inline void RunGraph(IJXMediaGraph& graph) {
    SetGraphState(graph, u"running");
}
