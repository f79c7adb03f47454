#include "engines/mediagraph/media_graph_testing.h"

#include "engines/mediagraph/file_writer.h"
#include "engines/mediagraph/media_graph_module.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_testing.h"
#include "platform/text/convert.h"

namespace media_graph_testing {

namespace mg = haldor::mediagraph;

LiveObjectRegistry& LiveObjects() {
    return mg::LiveObjects();
}

std::vector<GraphSummary> LiveGraphs() {
    return mg::LiveGraphSummaries();
}

CallJournal& FilterJournal() {
    return *mg::FilterJournal();
}

void FailGraphOperation(REFCLSID graphClass, std::string operation, HRESULT result, int times) {
    mg::Failures().Add(std::move(operation), result, times, Utf16ToUtf8(UuidToStringW(graphClass)));
}

void SetNetworkMedia(std::u16string address, std::string descriptor) {
    mg::SetNetworkMedia(std::move(address), std::move(descriptor));
}

void SetDecoderLists(REFCLSID graphClass, std::u16string video, std::u16string audio) {
    mg::SetDecoderLists(graphClass, {std::move(video), std::move(audio)});
}

void SetExternalReaderDecoderLists(std::u16string video, std::u16string audio) {
    mg::SetExternalReaderDecoderLists({std::move(video), std::move(audio)});
}

void UnregisterAlternativeGraphClasses() {
    com_testing::RemoveComClass(CLSID_JXMediaGraphFileA);
    com_testing::RemoveComClass(CLSID_JXMediaGraphFileB);
}

void ResetMediaGraphHooks() {
    SetMediaGraphWriterOutput(MediaGraphWriterOutput::Journal);
    SetMediaGraphFilterJournal(true);
    mg::Failures().Clear();
    mg::ClearNetworkMedia();
    mg::ClearDecoderLists();
}

std::optional<MediaGraphHooks> MediaGraphHooks::Of(IJXMediaGraph* graph) {
    auto* ours = dynamic_cast<mg::MediaGraph*>(graph);
    if (ours == nullptr) {
        return std::nullopt;
    }
    return MediaGraphHooks(ours);
}

CallJournal& MediaGraphHooks::Journal() {
    return *m_graph->Journal();
}

void MediaGraphHooks::MirrorJournal(std::shared_ptr<CallJournal> journal, std::string name) {
    m_graph->MirrorJournal(std::move(journal), std::move(name));
}

void MediaGraphHooks::InjectEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    m_graph->InjectEvent({code, param1, param2});
}

void MediaGraphHooks::SetMeterLevel(const std::u16string& part, LONG level) {
    m_graph->SetMeterLevel(part, level);
}

void MediaGraphHooks::SetDuration(LONGLONG duration) {
    m_graph->SetDuration(duration);
}

void MediaGraphHooks::SetGraphTime(LONGLONG time) {
    m_graph->SetInt64(u"stats\\graphtime", time);
}

bool MediaGraphHooks::WorkerRunning() {
    return m_graph->WorkerRunning();
}

mg::FileWriter* MediaGraphHooks::Writer() {
    // The graph holds its writer until it is built again, so it outlives the reference taken
    // here.
    return m_graph->Writer().Get();
}

bool MediaGraphHooks::SetRecordingStats(LONGLONG videoBytes, LONGLONG audioBytes,
                                        LONGLONG outputBytes) {
    mg::FileWriter* writer = Writer();
    if (writer == nullptr) {
        return false;
    }
    writer->SetRecordingStats(videoBytes, audioBytes, outputBytes);
    return true;
}

std::optional<mg::WriterCounters> MediaGraphHooks::WriterCounters() {
    mg::FileWriter* writer = Writer();
    return writer != nullptr ? std::optional(writer->Counters()) : std::nullopt;
}

bool MediaGraphHooks::WriterIdle() {
    mg::FileWriter* writer = Writer();
    return writer == nullptr || writer->Idle();
}

}  // namespace media_graph_testing
