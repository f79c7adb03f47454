#include "engines/mediagraph/file_writer.h"

#include <algorithm>

#include "engines/engine_support/reference_time.h"
#include "engines/mediagraph/shared_conversion.h"

namespace haldor::mediagraph {
namespace {

// The recording's sound is the audio engine's mix as it reads it out.
constexpr LONG kSampleRate = kMixSampleRate;
constexpr LONG kChannels = kMixChannels;

// Bytes of a BGRA picture; none for a size that is not one.
std::size_t PictureBytes(LONG width, LONG height) {
    return width > 0 && height > 0
               ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
               : 0;
}

std::unique_ptr<WriterBackend> ReportingTo(std::unique_ptr<WriterBackend> backend,
                                           WriterReports* reports) {
    backend->SetReports(reports);
    return backend;
}

// A view's text, terminated, for the callback's texts.
std::u16string Terminated(std::u16string_view text) {
    return std::u16string(text);
}

}  // namespace

FileWriter::FileWriter(std::shared_ptr<CallJournal> journal, const WriterSettings& settings,
                       std::unique_ptr<WriterBackend> backend)
    : SimulatedFilter(u"FileWriter", GUID_NULL, std::move(journal)),
      m_settings(settings),
      m_pump(ReportingTo(std::move(backend), this),
             [this](LONG code, HRESULT result) { Report(code, result); }) {}

FileWriter::~FileWriter() = default;

void FileWriter::SetEventSink(std::function<void(const GraphEvent&)> sink) {
    std::lock_guard lock(m_lock);
    m_eventSink = std::move(sink);
}

void FileWriter::Report(LONG code, HRESULT result) {
    Post({code, static_cast<LONG_PTR>(result), 0});
}

void FileWriter::Post(const GraphEvent& event) {
    std::lock_guard lock(m_lock);
    if (m_eventSink) {
        m_eventSink(event);
    }
}

ComPtr<IJXMultiWriterCB> FileWriter::Callback() {
    ComPtr<IUnknown> callback;
    {
        std::lock_guard lock(m_lock);
        callback = m_callback;
    }
    ComPtr<IJXMultiWriterCB> notified;
    if (callback) {
        callback.As(&notified);
    }
    return notified;
}

void FileWriter::StreamEvent(const std::optional<std::u16string>& target,
                             std::u16string_view category, std::u16string_view event,
                             std::u16string_view value) {
    if (ComPtr<IJXMultiWriterCB> callback = Callback()) {
        callback->OnStreamEvent(target ? target->c_str() : nullptr, Terminated(category).c_str(),
                                Terminated(event).c_str(), Terminated(value).c_str());
    }
}

void FileWriter::FileFinished(std::u16string_view file, LONG flags, LONGLONG duration) {
    if (ComPtr<IJXMultiWriterCB> callback = Callback()) {
        callback->OnNewFile(Terminated(file).c_str(), flags, duration);
    }
}

void FileWriter::FileWriteFailed(HRESULT code) {
    if (ComPtr<IJXMultiWriterCB> callback = Callback()) {
        callback->OnDiskWriteFailure(static_cast<ULONG>(code));
    }
}

void FileWriter::ClientCount(LONG clients) {
    Post({EC_METER_LEVEL, clients, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this))});
}

void FileWriter::StartRecording(RecordingSource source, REFERENCE_TIME position) {
    std::lock_guard lock(m_recordLock);
    m_cancelled = false;
    OutputTarget target;
    if (!ParseOutputTarget(m_settings.fileType, source.targetText, &target) ||
        source.frameTime <= 0) {
        m_recording.reset();
        Report(EC_ERRORABORT, E_INVALIDARG);
        return;
    }
    EncodingSettings encoding;
    encoding.videoCodec = target.videoCodec;
    encoding.audioCodec = target.audioCodec;
    encoding.videoBitrate = m_settings.videoBitrate;
    encoding.audioBitrate = m_settings.audioBitrate;
    encoding.keyFrameSeconds = m_settings.keyFrameSeconds;
    // An encoder graph's settings are the output's: the writer encodes in its place.
    if (source.feed.codecName) {
        encoding.videoCodec = Utf16ToUtf8(*source.feed.codecName);
    }
    if (source.feed.codecParameters) {
        ReadCodecParameters(*source.feed.codecParameters, encoding);
    }
    MediaFormat format;
    format.width = m_settings.width;
    format.height = m_settings.height;
    format.frameTime = source.frameTime;
    format.sampleRate = kSampleRate;
    format.channels = kChannels;
    format.compression = source.feed.compression;
    format.effects = source.effects;
    m_encoderParameters = source.feed.codecParameters;
    m_encoderRecoveryFrames = 0;
    if (source.feed.encoder) {
        source.feed.encoder->GetInt(u"recoveryframes", &m_encoderRecoveryFrames);
    }
    m_pump.Open(target, encoding, format);
    m_nextPeriod = (position + source.frameTime - 1) / source.frameTime;
    m_nextSample = MixFrameAt(position);
    m_latency.Restart();
    m_soundDelay.Restart();
    m_position = position;
    m_recording = std::move(source);
}

void FileWriter::Advance(REFERENCE_TIME position, REFERENCE_TIME clockOrigin,
                         IUnknown* videoSource) {
    std::lock_guard lock(m_recordLock);
    if (m_cancelled) {
        m_recording.reset();
    }
    if (!m_recording) {
        return;
    }
    // The host may switch the picture a running output shows.
    if (ComPtr<IRenderObject> picture = FindSplitterPicture(videoSource)) {
        SetFeedPicture(m_recording->feed, std::move(picture));
    }
    FollowEncoder();
    m_position = position;
    m_clockOrigin = clockOrigin;
    OfferPictures(position);
    OfferSound(position - kSoundDelay);
    ReportDrops(position);
}

void FileWriter::ReportDrops(REFERENCE_TIME position) {
    const LONGLONG dropped = m_pump.Counters().droppedFrames;
    if (dropped <= m_reportedDrops || position < m_nextDropReport) {
        return;
    }
    Post({EC_FRAMES_DROPPED, static_cast<LONG_PTR>(dropped - m_reportedDrops),
          static_cast<LONG_PTR>(dropped)});
    m_reportedDrops = dropped;
    m_nextDropReport = position + kReferenceTimePerSecond;
}

HRESULT FileWriter::GetNumDropped(long* dropped) {
    if (dropped == nullptr) {
        return E_POINTER;
    }
    *dropped = static_cast<long>(m_pump.Counters().droppedFrames);
    return S_OK;
}

HRESULT FileWriter::GetNumNotDropped(long* notDropped) {
    if (notDropped == nullptr) {
        return E_POINTER;
    }
    *notDropped = static_cast<long>(m_pump.Counters().videoFrames);
    return S_OK;
}

void FileWriter::FollowEncoder() {
    IJXEffectSettings* encoder = m_recording->feed.encoder.Get();
    if (encoder == nullptr) {
        return;
    }
    std::optional<std::u16string> parameters = CodecParametersOf(encoder);
    if (parameters && parameters != m_encoderParameters) {
        m_pump.Backend().Configure("reconfigure", *parameters);
        m_encoderParameters = std::move(parameters);
    }
    LONG recoveryFrames = 0;
    if (SUCCEEDED(encoder->GetInt(u"recoveryframes", &recoveryFrames)) &&
        recoveryFrames != m_encoderRecoveryFrames) {
        m_encoderRecoveryFrames = recoveryFrames;
        m_pump.Backend().Send("RequestRecoveryFrame", {}, u"encoder");
    }
}

void FileWriter::OfferPictures(REFERENCE_TIME position) {
    const REFERENCE_TIME frameTime = m_recording->frameTime;
    const LONGLONG last = position / frameTime;
    if (last < m_nextPeriod) {
        return;
    }
    // After a stall only the newest periods can still be queued; the older ones are dropped.
    const LONGLONG first =
        std::max<LONGLONG>(m_nextPeriod, last - LONGLONG{WriterPump::kQueuedPictures} + 1);
    m_pump.CountDropped(first - m_nextPeriod);
    m_nextPeriod = last + 1;
    // Filled in a buffer of the last picture's size, which the pump gives back once written.
    std::vector<BYTE> picture = m_pump.PictureBuffer(PictureBytes(m_pictureWidth, m_pictureHeight));
    std::uint64_t serial = 0;
    REFERENCE_TIME newestFrame = 0;
    if (!TakePicture(m_recording->feed, picture, m_pictureWidth, m_pictureHeight, serial,
                     newestFrame)) {
        // Nothing to take a picture from: black, at the stream's size.
        m_pictureWidth = m_recording->width;
        m_pictureHeight = m_recording->height;
        picture.assign(PictureBytes(m_pictureWidth, m_pictureHeight), 0);
    }
    m_latency.Take(m_clockOrigin + first * frameTime, newestFrame);
    // Other outputs of the same composition take the same picture: the first writer to encode
    // it converts it for all of them. After a stall each period missed but still queued repeats
    // the picture, which shares its buffer and conversion: a late tick costs no copies, which
    // would make the next one later still.
    m_pump.OfferPicture(std::move(picture), m_pictureWidth, m_pictureHeight, first * frameTime,
                        frameTime, last - first + 1, HoldConversionOf(serial));
}

void FileWriter::OfferSound(REFERENCE_TIME until) {
    const LONGLONG end = MixFrameAt(std::max<REFERENCE_TIME>(until, 0));
    if (end <= m_nextSample) {
        return;
    }
    // At most a second a tick: a longer stall leaves a gap the encoder fills.
    const LONGLONG first = std::max(m_nextSample, end - kSampleRate);
    m_nextSample = end;
    const LONG frames = static_cast<LONG>(end - first);
    std::vector<float> sound = m_pump.SoundBuffer(static_cast<std::size_t>(frames) * kChannels);
    IZorvicAudioSampleReader* reader = m_recording->sound.Get();
    if (reader == nullptr) {
        std::fill(sound.begin(), sound.end(), 0.0f);
    } else {
        // Heard as late as the pictures came, so that a source's sound stays with its pictures.
        m_soundDelay.Read(
            first, frames, MixFrameAt(m_latency.Current()),
            [&](LONGLONG heardFirst, LONG heardFrames, float* samples) {
                return SUCCEEDED(reader->ReadSamples(m_clockOrigin + MixFrameTime(heardFirst),
                                                     heardFrames, samples));
            },
            sound.data());
    }
    m_pump.OfferSound(std::move(sound), MixFrameTime(first));
}

void FileWriter::StopRecording() {
    std::lock_guard lock(m_recordLock);
    if (m_recording) {
        // The sound still held back goes in as far as it has come.
        OfferSound(m_position);
        m_recording.reset();
        m_pump.Close();
    }
}

void FileWriter::SetRecordingStats(LONGLONG videoBytes, LONGLONG audioBytes, LONGLONG outputBytes) {
    WriterCounters counters = m_pump.Counters();
    counters.videoBytes = videoBytes;
    counters.audioBytes = audioBytes;
    counters.outputBytes = outputBytes;
    m_pump.SetCounters(counters);
}

HRESULT FileWriter::SetCallback(IUnknown* callback) {
    m_filter.Journal("SetCallback", callback != nullptr ? "object" : "none");
    std::lock_guard lock(m_lock);
    m_callback = callback;
    return S_OK;
}

HRESULT FileWriter::SendCommand(const WCHAR* channel, const WCHAR* invokeXml) {
    return m_pump.Backend().Send("SendCommand", TextOf(channel), TextOf(invokeXml));
}

HRESULT FileWriter::ReserveAsync(const WCHAR* channel, LONG* reservation) {
    if (reservation == nullptr) {
        return E_POINTER;
    }
    {
        std::lock_guard lock(m_lock);
        *reservation = m_nextReservation++;
    }
    return m_pump.Backend().Send("ReserveAsync", TextOf(channel), NumberText(*reservation));
}

HRESULT FileWriter::SetExtraMetadata(const WCHAR* metaXml) {
    return m_pump.Backend().Send("SetExtraMetadata", {}, TextOf(metaXml));
}

HRESULT FileWriter::PublishStream(const WCHAR* channel) {
    return m_pump.Backend().Send("PublishStream", TextOf(channel), {});
}

HRESULT FileWriter::SetStream(const WCHAR* channel, const WCHAR* configuration) {
    return m_pump.Backend().Send("SetStream", TextOf(channel), TextOf(configuration));
}

HRESULT FileWriter::Reconfigure(const WCHAR* configuration) {
    return m_pump.Backend().Configure("reconfigure", TextOf(configuration));
}

HRESULT FileWriter::GetRecordingStats(LONGLONG* videoBytes, LONGLONG* audioBytes,
                                      LONGLONG* outputBytes) {
    if (videoBytes == nullptr || audioBytes == nullptr || outputBytes == nullptr) {
        return E_POINTER;
    }
    WriterCounters counters = m_pump.Counters();
    *videoBytes = counters.videoBytes;
    *audioBytes = counters.audioBytes;
    *outputBytes = counters.outputBytes;
    return S_OK;
}

HRESULT FileWriter::TestBandwidth(const WCHAR* channel, ULONG value) {
    return m_pump.Backend().Send("TestBandwidth", TextOf(channel), NumberText(value));
}

HRESULT FileWriter::GetStreamStats(BSTR* text, const WCHAR* operation) {
    if (text == nullptr) {
        return E_POINTER;
    }
    WriterCounters counters = m_pump.Counters();
    std::u16string stats = u"<stats video=\"" + NumberText(counters.videoBytes) + u"\" audio=\"" +
                           NumberText(counters.audioBytes) + u"\" output=\"" +
                           NumberText(counters.outputBytes) + u"\" dropped=\"" +
                           NumberText(counters.droppedFrames) + u"\" />";
    m_filter.Journal("GetStreamStats", Utf16ToUtf8(TextOf(operation)));
    return NewBstr(stats, text);
}

HRESULT FileWriter::CancelRecording() {
    if (!m_cancelled.exchange(true)) {
        m_pump.Close();
    }
    return S_OK;
}

HRESULT FileWriter::SetTrackName(const WCHAR* name) {
    return m_pump.Backend().Configure("trackname", TextOf(name));
}

HRESULT FileWriter::RequestRecoveryFrame(LONG flags, LONGLONG time) {
    return m_pump.Backend().Send("RequestRecoveryFrame", {},
                                 NumberText(flags) + u"@" + NumberText(time));
}

}  // namespace haldor::mediagraph
