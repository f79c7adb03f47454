// What the engine module shares between its graphs and filters: the registry of live objects,
// the journal of host-created filters, failures scripted by class and operation, and the table
// of simulated network media. Tests reach these through media_graph_testing.h.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"
#include "engines/mediagraph/delay_writer_backend.h"
#include "engines/mediagraph/writer_backend.h"
#include "platform/base/guid.h"

namespace haldor::mediagraph {

LiveObjectRegistry& LiveObjects();
// The journal of filters the host creates through the class table.
std::shared_ptr<CallJournal> FilterJournal();
// Failures keyed by operation and by the class id of the graph ("{57EEEA50-...}") as the object.
ScriptedFailures& Failures();
// The failure scripted for this operation of a graph of that class; S_OK when none.
HRESULT ScriptedFailure(std::string_view operation, REFCLSID graphClass);

// A writer back end of the kind SetMediaGraphWriterOutput chose, the one place that choice is
// read: for real output the frame server for frame targets (kFrameTargetFileType) and the
// encoder for the others, and for a graph's stream delays (kStreamDelayFileType) the back end
// that keeps the encoded media in `delays`; the journal one records into `journal` under
// `object`.
std::unique_ptr<WriterBackend> CreateWriterBackend(std::shared_ptr<CallJournal> journal,
                                                   std::string object, std::u16string_view fileType,
                                                   const StreamDelays& delays = {});

// Network addresses ("rtsp://...", "jxffio:...", "oslndi:...") answer the simulated media text
// registered for them (compared exactly); nothing when none is.
void SetNetworkMedia(std::u16string address, std::string descriptor);
std::optional<std::string> NetworkMedia(std::u16string_view address);
void ClearNetworkMedia();

// Decoder lists that graphs of one class report in place of their media's ("a,b"), so tests
// can make the classes disagree about one file.
struct DecoderLists {
    std::u16string video;
    std::u16string audio;
};
void SetDecoderLists(REFCLSID graphClass, DecoderLists lists);
std::optional<DecoderLists> DecoderListsOf(REFCLSID graphClass);
// Lists that graphs opening their file with the external reader (source\extreader "1") report,
// whatever their class: the reader brings decoders of its own.
void SetExternalReaderDecoderLists(DecoderLists lists);
std::optional<DecoderLists> ExternalReaderDecoderLists();
void ClearDecoderLists();

}  // namespace haldor::mediagraph
