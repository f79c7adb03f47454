#include "engines/mediagraph/media_graph_module.h"

#include <atomic>

#include "engines/mediagraph/encoded_writer_backend.h"
#include "engines/mediagraph/frame_server_backend.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/base/guid_text.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

struct NetworkMediaTable {
    std::mutex lock;
    std::map<std::u16string, std::string, std::less<>> media;
};

struct DecoderTable {
    std::mutex lock;
    std::map<CLSID, DecoderLists> lists;
    std::optional<DecoderLists> externalReader;
};

DecoderTable& Decoders() {
    static DecoderTable table;
    return table;
}

NetworkMediaTable& Network() {
    static NetworkMediaTable table;
    return table;
}

std::atomic<MediaGraphWriterOutput>& ChosenWriterOutput() {
    static std::atomic<MediaGraphWriterOutput> output{MediaGraphWriterOutput::Journal};
    return output;
}

}  // namespace

std::unique_ptr<WriterBackend> CreateWriterBackend(std::shared_ptr<CallJournal> journal,
                                                   std::string object, std::u16string_view fileType,
                                                   const StreamDelays& delays) {
    if (ChosenWriterOutput() == MediaGraphWriterOutput::Encoded) {
        if (fileType == kStreamDelayFileType) {
            return CreateDelayWriterBackend(delays.video, delays.audio);
        }
        return fileType == kFrameTargetFileType ? CreateFrameServerBackend()
                                                : CreateEncodedWriterBackend();
    }
    return CreateJournalWriterBackend(std::move(journal), std::move(object));
}

LiveObjectRegistry& LiveObjects() {
    static LiveObjectRegistry registry;
    return registry;
}

std::shared_ptr<CallJournal> FilterJournal() {
    static const std::shared_ptr<CallJournal> journal = std::make_shared<CallJournal>();
    return journal;
}

ScriptedFailures& Failures() {
    static ScriptedFailures failures;
    return failures;
}

HRESULT ScriptedFailure(std::string_view operation, REFCLSID graphClass) {
    return Failures().Take(operation, Utf16ToUtf8(UuidToStringW(graphClass)));
}

void SetNetworkMedia(std::u16string address, std::string descriptor) {
    std::lock_guard lock(Network().lock);
    Network().media[std::move(address)] = std::move(descriptor);
}

std::optional<std::string> NetworkMedia(std::u16string_view address) {
    std::lock_guard lock(Network().lock);
    auto found = Network().media.find(address);
    if (found == Network().media.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ClearNetworkMedia() {
    std::lock_guard lock(Network().lock);
    Network().media.clear();
}

void SetDecoderLists(REFCLSID graphClass, DecoderLists lists) {
    std::lock_guard lock(Decoders().lock);
    Decoders().lists[graphClass] = std::move(lists);
}

std::optional<DecoderLists> DecoderListsOf(REFCLSID graphClass) {
    std::lock_guard lock(Decoders().lock);
    auto found = Decoders().lists.find(graphClass);
    if (found == Decoders().lists.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SetExternalReaderDecoderLists(DecoderLists lists) {
    std::lock_guard lock(Decoders().lock);
    Decoders().externalReader = std::move(lists);
}

std::optional<DecoderLists> ExternalReaderDecoderLists() {
    std::lock_guard lock(Decoders().lock);
    return Decoders().externalReader;
}

void ClearDecoderLists() {
    std::lock_guard lock(Decoders().lock);
    Decoders().lists.clear();
    Decoders().externalReader.reset();
}

}  // namespace haldor::mediagraph

void SetMediaGraphWriterOutput(MediaGraphWriterOutput output) {
    haldor::mediagraph::ChosenWriterOutput() = output;
}

void SetMediaGraphFilterJournal(bool kept) {
    haldor::mediagraph::FilterJournal()->SetKeeping(kept);
}
