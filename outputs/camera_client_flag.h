// Whether a virtual-camera graph's pictures are taken: a bit of the flag word of its live video
// source's output pin, set while no client takes them, so the source need not make pictures.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/types.h"

inline constexpr ULONGLONG kNoActiveClientFlag = 0x20000000000ULL;

// Clears the bit when a client is active, sets it when none is. A graph without a live video
// source, an output pin on it or a flag word there is left as it is.
void MarkCameraClientsActive(IJXMediaGraph& graph, bool active);
