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

    // What the window procedure reads when the output's engine objects report (messages 1043,
    // 1047 and 1052). Plain fields for now: building an output fills them.
    // The ids the output's encoder objects and its graphs post their events under; 0 while the
    // output has registered for none, which no message matches.
    LPARAM encoderEventId = 0;
    LPARAM graphEventId = 0;
    // The encoder: the device's hardware encoder reports through its event object, a software
    // encoder runs in a graph of its own; an output has at most one of them.
    ComPtr<IUnknown> hwEncoderEvents;
    ComPtr<IJXMediaGraph> softwareEncoderGraph;
    // The id of the encoder the output shares with others ("ctxshareid"); may be empty.
    CString encoderShareId;
    // The file the output writes, and its type ("replay" for the replay buffer).
    CString fileName;
    CString fileType;
    // The video object that reads the writer graph's picture back for the replay buffer.
    ComPtr<IUnknown> videoObject;
};

// Channel name -> output, ordered by the name's characters.
using OutputMap = std::map<CString, OutputEntry>;
