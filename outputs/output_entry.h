// A running output (a stream, a recording or the replay buffer) as the dialog keeps it in its
// outputs maps, keyed by channel name: its encoder part, which outputs with one share id share,
// and its writer part, its own. The maps and every entry in them are only touched under the
// dialog's outputs lock; entries are copied by value into the maps.
#pragma once

#include <map>
#include <vector>

#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/multi_writer_callback.h"
#include "engines/render/render_engine.h"
#include "outputs/channel_description.h"
#include "outputs/colour_matrix.h"
#include "outputs/streaming_output.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

// The target types a writer part keeps (OutputWriterPart::targetType).
inline constexpr const WCHAR* kTargetFile = u"file";
inline constexpr const WCHAR* kTargetRenderDevice = u"renderdev";
inline constexpr const WCHAR* kTargetRenderClass = u"renderclsid";
inline constexpr const WCHAR* kTargetReplay = u"replay";

// A moment the output commands mark in a recording, reported when the recording stops.
struct TransitionPoint {
    INT64 timestamp = 0;
    CString event;
};

// What writes, streams, renders or keeps the replay of one output (built by BuildWriterGraph).
struct OutputWriterPart {
    // The output sequence number this start took; what the writer graph's events carry.
    LONG sequenceNumber = -1;
    ComPtr<IJXMultiWriterCB> writerCallback;
    ComPtr<IJXMediaGraph> writerGraph;
    // One slot per recorded audio track; a slot may stay empty.
    std::vector<ComPtr<IJXMediaGraph>> trackGraphs;
    // The video object a replay writer delivers its pictures to, and its id.
    CString renderVideoObjectId;
    ComPtr<IRenderObject> renderVideoObject;
    CString file;              // the channel's `file`, once its writer made it
    CString targetType;        // kTargetFile for every file-type target, else the other kinds
    INT scheduleEnabled = 0;   // the stream-schedule filters were attached (replay)
    INT64 delay = 0;           // replay delay, 100 ns
    UINT64 startTime = 0;      // tick count (ms) when a non-file target was set running
    INT64 scheduleOffset = 0;  // 100 ns
    std::vector<TransitionPoint> transitionPoints;
};

struct OutputEntry {
    // ---- Encoder part: built by BuildEncoderGraph, or copied from an output sharing it. ----
    CString ctxshareid;  // the channel's share id; empty when the encoder is not shared
    CompositionRef composition;
    ColourMatrix colourMatrix = kIdentityColourMatrix;
    // The sequence number of the output whose start built the encoder objects; what their
    // events carry.
    LONG ownerSequence = -1;
    CString hwcodec;
    ComPtr<IRenderObject> hwEncoderObject;  // the render engine's "encode" object
    ComPtr<IJXFrameRateConv> frameRateConverter;
    ComPtr<IJXVideoEncoder> videoEncoderObject;
    ComPtr<IJXMediaGraph> encoderGraph;
    // What the writer graph attaches as its source: the encoder graph, the hardware encoder
    // object or the composition's scene object.
    ComPtr<IUnknown> writerSource;
    INT encoderGraphBuilt = 0;  // this entry's start built its own encoder graph

    OutputWriterPart writer;

    CString channelName;
    CString channelXml;          // the whole text the output was started from
    ChannelDescription channel;  // that text, read
};

// Channel name -> output, ordered by the name's characters.
using OutputMap = std::map<CString, OutputEntry>;
