// A running output (a stream or a recording) as the dialog keeps it in its outputs maps, keyed by
// channel name. The maps are only touched under the dialog's outputs lock.
#pragma once

#include <map>

#include "engines/mediagraph/media_graph.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

struct OutputEntry {
    CString channelName;  // the map key
    CString kind;         // "replay" for the replay buffer
    // A scheduled output starts once `startDelay` (100 ns units) passed since `startTick`
    // (milliseconds); set when the start command was taken.
    INT started = 0;
    INT64 startDelay = 0;
    UINT64 startTick = 0;
    // The graph that encodes and writes the output; none until the output is built.
    ComPtr<IJXMediaGraph> writerGraph;
};

// Channel name -> output, ordered by the name's characters.
using OutputMap = std::map<CString, OutputEntry>;
