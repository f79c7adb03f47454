// The media graph of a media file or stream (kind 1) or a capture device (kind 2): the last stage
// of CVideoSource::CreateEngineObject for those kinds, after the render object was made.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CVideoSource;

// Chooses and builds the graph that feeds the source's render object from `text` (the source
// text), keeps it as the source's graph object, applies the stream, frame-rate and audio
// settings, and starts it, or hands a local file to its sync group.
//
// A file tries up to three graphs: the main engine with the external reader (graph "i"), the
// main engine as it is (graph "e"), and, when the option word asks, an alternative engine; the
// first that builds is kept and the others are let go. A device gets one graph of the main
// engine. S_OK; E_FAIL when no graph could be kept or the render object has no video allocator;
// else the failing configuration, creation, load, build, attach or start.
HRESULT BuildSourceMediaGraph(CVideoSource& source, int kind, const CString& text);

// Whether the graph is of the alternative engine that ends its media with its own event.
bool IsAlternativeFileGraph(IJXMediaGraph* graph);
