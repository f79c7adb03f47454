// The writer back end of a graph that renders through stream delays (a replay buffer): it
// encodes the graph's pictures (H.264) and sound (AAC) as a recording would, and hands the
// packets to the delays, which keep the last of them for a dump (encoded_delay.h). It writes no
// file of its own.
#pragma once

#include <memory>

#include "engines/mediagraph/encoded_delay.h"
#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

// Where a graph's pictures and sound are kept; either may be missing: that stream is then not
// kept.
struct StreamDelays {
    std::shared_ptr<EncodedDelay> video;
    std::shared_ptr<EncodedDelay> audio;
};

std::unique_ptr<WriterBackend> CreateDelayWriterBackend(std::shared_ptr<EncodedDelay> video,
                                                        std::shared_ptr<EncodedDelay> audio);

}  // namespace haldor::mediagraph
