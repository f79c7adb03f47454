// Where a writer's or an encoder's output goes. The graph's "FileWriter" part and the video
// encoder filter hand everything they are asked to write to one back end: its settings, the
// commands and metadata for its channel, and the media written. The back end made here records
// it all in a journal instead of encoding and muxing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engines/engine_support/call_journal.h"
#include "platform/dshow/media_type.h"

namespace haldor::mediagraph {

enum class WrittenStream { Video, Audio };

class WriterBackend {
public:
    virtual ~WriterBackend() = default;
    // A setting of the output: its target, file type, codec, codec parameters, a stream's
    // configuration.
    virtual HRESULT Configure(std::string_view setting, std::u16string_view value) = 0;
    // A command, metadata or a publishing request for a channel.
    virtual HRESULT Send(std::string_view kind, std::u16string_view channel,
                         std::u16string_view payload) = 0;
    // `bytes` of a stream, written up to `time` (100 ns).
    virtual HRESULT Write(WrittenStream stream, LONGLONG bytes, REFERENCE_TIME time) = 0;
    // The recording ends (cancelled, stopped or the writer released).
    virtual void Close() = 0;
};

// A back end that journals every call under `object`.
std::unique_ptr<WriterBackend> CreateJournalWriterBackend(std::shared_ptr<CallJournal> journal,
                                                          std::string object);

}  // namespace haldor::mediagraph
