// Building a graph's named parts from its configuration, its probed media and the objects the
// host attached: effects, the live device's filter, pin and crossbars, the audio renderer, the
// file writer and the isolation graph.
#pragma once

#include <memory>

#include "engines/engine_support/media_probe.h"
#include "engines/mediagraph/file_writer.h"
#include "engines/mediagraph/graph_configuration.h"
#include "engines/mediagraph/loopback_mix_filter.h"
#include "engines/mediagraph/named_objects.h"
#include "engines/mediagraph/video_grab_filter.h"

namespace haldor::mediagraph {

struct BuiltParts {
    HRESULT result = S_OK;
    std::string error;
    NamedObjects parts;
    // For the running graph to drive; also parts["FileWriter"] unless it feeds the graph's
    // stream delays.
    ComPtr<FileWriter> writer;
    bool writerFeedsDelays = false;
    // The graph's file target takes stream dumps, which the graph writes without a writer.
    bool writesStreamDumps = false;
    ComPtr<VideoGrabFilter> grab;  // also parts["Effect:JXVideoGrab"], fed by the running graph
    // The loopback-mix filters, in configuration order, whose sound is the graph's own.
    std::vector<ComPtr<LoopbackMixFilter>> mixers;
};

// Fails (with the reason) when a rendered video stream has no "Render:VMR9Allocator", a
// graph-splitter source has nothing attached to split, a non-optional effect's class is not
// registered, a live device is gone, or a `connect` names no part. Parts journal to `journal`.
BuiltParts BuildParts(const GraphConfiguration& configuration, const MediaInfo& media,
                      const NamedObjects& attached, const std::shared_ptr<CallJournal>& journal);

}  // namespace haldor::mediagraph
