#include "engines/mediagraph/writer_backend.h"

#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

class JournalWriterBackend final : public WriterBackend {
public:
    JournalWriterBackend(std::shared_ptr<CallJournal> journal, std::string object)
        : m_journal(std::move(journal)), m_object(std::move(object)) {}

    HRESULT Configure(std::string_view setting, std::u16string_view value) override {
        m_journal->Record(m_object, "Configure", std::string(setting) + "=" + Utf16ToUtf8(value),
                          S_OK);
        return S_OK;
    }
    HRESULT Send(std::string_view kind, std::u16string_view channel,
                 std::u16string_view payload) override {
        m_journal->Record(m_object, std::string(kind),
                          Utf16ToUtf8(channel) + "|" + Utf16ToUtf8(payload), S_OK);
        return S_OK;
    }
    HRESULT Write(WrittenStream stream, LONGLONG bytes, REFERENCE_TIME time) override {
        m_journal->Record(m_object, "Write",
                          std::string(stream == WrittenStream::Video ? "video " : "audio ") +
                              std::to_string(bytes) + " @" + std::to_string(time),
                          S_OK);
        return S_OK;
    }
    void Close() override { m_journal->Record(m_object, "Close", {}, S_OK); }

private:
    std::shared_ptr<CallJournal> m_journal;
    std::string m_object;
};

}  // namespace

std::unique_ptr<WriterBackend> CreateJournalWriterBackend(std::shared_ptr<CallJournal> journal,
                                                          std::string object) {
    return std::make_unique<JournalWriterBackend>(std::move(journal), std::move(object));
}

}  // namespace haldor::mediagraph
