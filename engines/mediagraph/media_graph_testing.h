// Test hooks of the media-graph engine: live graphs and objects for leak checks, per-graph
// journals and the journal of host-created filters, failures scripted by graph class and
// operation, injected events, meter levels, duration and graph time, simulated network media,
// per-class decoder lists, removing the alternative classes, and the file writers' counters.
// Never included by the host.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_object.h"

namespace media_graph_testing {

using haldor::mediagraph::GraphSummary;
using haldor::mediagraph::RunState;

// Every live graph, filter, part and output pin the engine made.
LiveObjectRegistry& LiveObjects();
std::vector<GraphSummary> LiveGraphs();
// What host-created filters (and the effects made from their classes) were told.
CallJournal& FilterJournal();

// `operation` ("Load", "Build", "Run") of graphs of `graphClass` fails with `result` for the
// next `times` calls (ScriptedFailures::kAlways: until cleared).
void FailGraphOperation(REFCLSID graphClass, std::string operation, HRESULT result, int times = 1);
// Network media: an address answers this simulated media descriptor (media_probe.h).
void SetNetworkMedia(std::u16string address, std::string descriptor);
// Graphs of the class report these decoder lists ("a,b") whatever their media says.
void SetDecoderLists(REFCLSID graphClass, std::u16string video, std::u16string audio);
// Graphs that open their file with the external reader report these, whatever their class.
void SetExternalReaderDecoderLists(std::u16string video, std::u16string audio);
// Removes the two alternative file classes from the class table.
void UnregisterAlternativeGraphClasses();
// Clears scripted failures, network media and decoder lists, and has writers journal again.
void ResetMediaGraphHooks();

class MediaGraphHooks {
public:
    // The hooks of a graph made by this engine; nothing for any other object.
    static std::optional<MediaGraphHooks> Of(IJXMediaGraph* graph);

    CallJournal& Journal();
    // Every later call is also recorded in `journal` under `name`: the calls of several graphs
    // in one order.
    void MirrorJournal(std::shared_ptr<CallJournal> journal, std::string name);
    void InjectEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
    // While the graph runs, each of its ticks queues a meter event with this level for the part.
    void SetMeterLevel(const std::u16string& part, LONG level);
    void SetDuration(LONGLONG duration);
    void SetGraphTime(LONGLONG time);
    // The graph's own worker thread exists.
    bool WorkerRunning();
    // Replaces the "FileWriter" part's counters; false when the graph has none.
    bool SetRecordingStats(LONGLONG videoBytes, LONGLONG audioBytes, LONGLONG outputBytes);
    // The "FileWriter" part's counters; nothing when the graph has none.
    std::optional<haldor::mediagraph::WriterCounters> WriterCounters();
    // Nothing waits to be written by the "FileWriter" part (true when there is none).
    bool WriterIdle();

private:
    haldor::mediagraph::FileWriter* Writer();

    explicit MediaGraphHooks(haldor::mediagraph::MediaGraph* graph) : m_graph(graph) {}
    haldor::mediagraph::MediaGraph* m_graph;
};

}  // namespace media_graph_testing
