// What the messages of sources and engines ask of neighbours that are still to come: the
// class of a source's graph and Flash movies. Each does the least the messages need today, so
// that every handler keeps its one call and only this file changes as those neighbours land.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;

// Whether the graph is of the alternative media-file class, whose end is its own event.
bool IsAlternativeFileGraph(IJXMediaGraph* graph);
// Calls a function of the source's Flash movie; the answer is not wanted.
void CallFlashFunction(CVideoSource& source, const CString& request);
