#include "engines/mediagraph/file_writer.h"

namespace haldor::mediagraph {
namespace {

constexpr REFERENCE_TIME kSecond = 10000000;

LONGLONG BytesFor(LONG bitsPerSecond, REFERENCE_TIME elapsed) {
    // Bits per second over 100-ns units, in 128 bits so long recordings cannot overflow.
    return static_cast<LONGLONG>(static_cast<__int128>(bitsPerSecond) * elapsed / (8 * kSecond));
}

}  // namespace

FileWriter::FileWriter(std::shared_ptr<CallJournal> journal, const WriterSettings& settings,
                       std::unique_ptr<WriterBackend> backend)
    : SimulatedFilter(u"FileWriter", GUID_NULL, std::move(journal)),
      m_settings(settings),
      m_backend(std::move(backend)) {
    m_backend->Configure("target", m_settings.target);
    m_backend->Configure("filetype", m_settings.fileType);
}

FileWriter::~FileWriter() {
    if (!m_cancelled) {
        m_backend->Close();
    }
}

void FileWriter::Advance(REFERENCE_TIME graphTime) {
    std::lock_guard lock(m_lock);
    if (m_cancelled || graphTime <= m_lastTime) {
        m_lastTime = std::min(m_lastTime, graphTime);
        return;
    }
    LONGLONG video = BytesFor(m_settings.videoBitrate, graphTime) -
                     BytesFor(m_settings.videoBitrate, m_lastTime);
    LONGLONG audio = BytesFor(m_settings.audioBitrate, graphTime) -
                     BytesFor(m_settings.audioBitrate, m_lastTime);
    m_lastTime = graphTime;
    if (video > 0) {
        m_backend->Write(WrittenStream::Video, video, graphTime);
    }
    if (audio > 0) {
        m_backend->Write(WrittenStream::Audio, audio, graphTime);
    }
    m_videoBytes += video;
    m_audioBytes += audio;
    m_outputBytes += video + audio;
}

void FileWriter::SetRecordingStats(LONGLONG videoBytes, LONGLONG audioBytes, LONGLONG outputBytes) {
    std::lock_guard lock(m_lock);
    m_videoBytes = videoBytes;
    m_audioBytes = audioBytes;
    m_outputBytes = outputBytes;
}

HRESULT FileWriter::SetCallback(IUnknown* callback) {
    m_filter.Journal("SetCallback", callback != nullptr ? "object" : "none");
    std::lock_guard lock(m_lock);
    m_callback = callback;
    return S_OK;
}

HRESULT FileWriter::SendCommand(const WCHAR* channel, const WCHAR* invokeXml) {
    std::lock_guard lock(m_lock);
    return m_backend->Send("SendCommand", TextOf(channel), TextOf(invokeXml));
}

HRESULT FileWriter::ReserveAsync(const WCHAR* channel, LONG* reservation) {
    if (reservation == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *reservation = m_nextReservation++;
    return m_backend->Send("ReserveAsync", TextOf(channel), NumberText(*reservation));
}

HRESULT FileWriter::SetExtraMetadata(const WCHAR* metaXml) {
    std::lock_guard lock(m_lock);
    return m_backend->Send("SetExtraMetadata", {}, TextOf(metaXml));
}

HRESULT FileWriter::PublishStream(const WCHAR* channel) {
    std::lock_guard lock(m_lock);
    return m_backend->Send("PublishStream", TextOf(channel), {});
}

HRESULT FileWriter::SetStream(const WCHAR* channel, const WCHAR* configuration) {
    std::lock_guard lock(m_lock);
    return m_backend->Send("SetStream", TextOf(channel), TextOf(configuration));
}

HRESULT FileWriter::Reconfigure(const WCHAR* configuration) {
    std::lock_guard lock(m_lock);
    return m_backend->Configure("reconfigure", TextOf(configuration));
}

HRESULT FileWriter::GetRecordingStats(LONGLONG* videoBytes, LONGLONG* audioBytes,
                                      LONGLONG* outputBytes) {
    if (videoBytes == nullptr || audioBytes == nullptr || outputBytes == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *videoBytes = m_videoBytes;
    *audioBytes = m_audioBytes;
    *outputBytes = m_outputBytes;
    return S_OK;
}

HRESULT FileWriter::TestBandwidth(const WCHAR* channel, ULONG value) {
    std::lock_guard lock(m_lock);
    return m_backend->Send("TestBandwidth", TextOf(channel), NumberText(value));
}

HRESULT FileWriter::GetStreamStats(BSTR* text, const WCHAR* operation) {
    if (text == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    std::u16string stats = u"<stats video=\"" + NumberText(m_videoBytes) + u"\" audio=\"" +
                           NumberText(m_audioBytes) + u"\" output=\"" + NumberText(m_outputBytes) +
                           u"\" />";
    m_filter.Journal("GetStreamStats", Utf16ToUtf8(TextOf(operation)));
    return NewBstr(stats, text);
}

HRESULT FileWriter::CancelRecording() {
    std::lock_guard lock(m_lock);
    if (!m_cancelled) {
        m_cancelled = true;
        m_backend->Close();
    }
    return S_OK;
}

HRESULT FileWriter::SetTrackName(const WCHAR* name) {
    std::lock_guard lock(m_lock);
    return m_backend->Configure("trackname", TextOf(name));
}

HRESULT FileWriter::RequestRecoveryFrame(LONG flags, LONGLONG time) {
    std::lock_guard lock(m_lock);
    return m_backend->Send("RequestRecoveryFrame", {}, NumberText(flags) + u"@" + NumberText(time));
}

}  // namespace haldor::mediagraph
