// Showing a device's own settings dialog through the graph that captures it, and restarting the
// graph when the device cannot connect afterwards.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

// Asks the graph's device part ("video_isolation_graph", a graph of its own) to show the dialog
// named `dialogName` over `owner` with `flags`; when it has no such part, or the part fails
// otherwise than with VFW_E_CANNOT_CONNECT, the graph itself is asked. On VFW_E_CANNOT_CONNECT
// the graph is stopped, updated and run again, and that failure is still answered. E_POINTER
// without a graph.
HRESULT ReconnectSourceGraph(IJXMediaGraph* graph, const WCHAR* dialogName, HWND owner, LONG flags);
