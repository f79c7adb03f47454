// The graph's "FileWriter" part: the writer control of file and streaming targets. It counts the
// bytes its bit rates produce while the graph runs and hands settings, commands and media to its
// writer back end; no media bytes are written here.
#pragma once

#include <memory>
#include <mutex>

#include "engines/mediagraph/simulated_filter.h"
#include "engines/mediagraph/writer_backend.h"

namespace haldor::mediagraph {

struct WriterSettings {
    std::u16string target;    // target\file
    std::u16string fileType;  // target\filetype
    LONG videoBitrate = 0;    // bits per second
    LONG audioBitrate = 0;
};

class FileWriter final : public SimulatedFilter<IJXWriterControl, IJXTrackName, IJXEncoderControl> {
public:
    FileWriter(std::shared_ptr<CallJournal> journal, const WriterSettings& settings,
               std::unique_ptr<WriterBackend> backend);
    ~FileWriter() override;

    // Writes what the bit rates produce from the last call up to `graphTime` (100 ns). A time
    // before the last one (the graph was moved back) only moves the mark.
    void Advance(REFERENCE_TIME graphTime);
    // Replaces the counters (tests stand in for a real encoder's figures).
    void SetRecordingStats(LONGLONG videoBytes, LONGLONG audioBytes, LONGLONG outputBytes);

    // IJXWriterControl
    HRESULT SetCallback(IUnknown* callback) override;
    HRESULT SendCommand(const WCHAR* channel, const WCHAR* invokeXml) override;
    HRESULT ReserveAsync(const WCHAR* channel, LONG* reservation) override;
    HRESULT SetExtraMetadata(const WCHAR* metaXml) override;
    HRESULT PublishStream(const WCHAR* channel) override;
    HRESULT SetStream(const WCHAR* channel, const WCHAR* configuration) override;
    HRESULT Reconfigure(const WCHAR* configuration) override;
    HRESULT GetRecordingStats(LONGLONG* videoBytes, LONGLONG* audioBytes,
                              LONGLONG* outputBytes) override;
    HRESULT TestBandwidth(const WCHAR* channel, ULONG value) override;
    HRESULT GetStreamStats(BSTR* text, const WCHAR* operation) override;
    HRESULT CancelRecording() override;

    // IJXTrackName
    HRESULT SetTrackName(const WCHAR* name) override;

    // IJXEncoderControl
    HRESULT RequestRecoveryFrame(LONG flags, LONGLONG time) override;

private:
    std::mutex m_lock;
    const WriterSettings m_settings;
    std::unique_ptr<WriterBackend> m_backend;
    ComPtr<IUnknown> m_callback;
    REFERENCE_TIME m_lastTime = 0;
    LONGLONG m_videoBytes = 0;
    LONGLONG m_audioBytes = 0;
    LONGLONG m_outputBytes = 0;
    LONG m_nextReservation = 1;
    bool m_cancelled = false;
};

}  // namespace haldor::mediagraph
