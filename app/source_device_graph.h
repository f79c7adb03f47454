// The graph a source's device settings run on.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_ptr.h"

class CHaldorDlg;
class CVideoSource;

// The source's own graph, or, for a capture device that shares one graph among its sources,
// that of the main dialog's preloaded sources; none without either.
ComPtr<IJXMediaGraph> SourceDeviceGraph(CHaldorDlg* mainDialog, CVideoSource& source);
