// What restarting a device graph asks of the capture-device and source code, which builds device
// graphs and is still to come. Each does what the program holds today, so that the rebuild keeps
// its one call and only this file changes as that code comes.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_ptr.h"
#include "records/source_place.h"

class CHaldorDlg;

// The clock object of the graph's preview; none yet, so the graph keeps its own clock.
ComPtr<IUnknown> BuildSourcePreviewGraph(CHaldorDlg& owner, IJXMediaGraph& graph);
