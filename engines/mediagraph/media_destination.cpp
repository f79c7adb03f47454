#include "engines/mediagraph/media_destination.h"

#include <algorithm>
#include <optional>
#include <span>

#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/mp4_boxes.h"
#include "platform/text/convert.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace haldor::mediagraph {
namespace {

// A network call that waits longer than this fails, so a server that stops answering cannot
// hold the writer (and the graph's release) for good.
constexpr const char* kNetworkTimeoutMicroseconds = "5000000";

int AbortRequested(void* abort) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

constexpr AVRational kScriptTagTimeBase{1, 1000};
constexpr std::size_t kMaxScriptTagBytes = 0xFFFFFF;
constexpr std::uint8_t kScriptTag = 18;

// The containers whose tags live in their index.
bool KeepsTagsInIndex(const std::string& container) {
    return container == "mp4" || container == "mov";
}

// A file of such a container is written in fragments, each indexing itself, so that whatever
// stops the writing (a full disk, a killed program, a power cut) leaves a file that plays up to
// its last fragment; a fragment ends at each key frame and at least every second. The index of
// the tracks goes before the first fragment, written once its first packets are known: its edit
// lists then take the encoders' delays out (the pictures' reordering), so that pictures and
// sound start together. Every tag is written, not only the few the format names; the trailer's
// table of fragments is left out, as its places would miss the room kept for the tags.
constexpr const char* kFragmentedFileFlags =
    "frag_keyframe+empty_moov+delay_moov+default_base_moof+skip_trailer+use_metadata_tags";
constexpr const char* kFragmentMicroseconds = "1000000";
// Room for tags changed after the index was written, which go into it when the file is done.
constexpr std::uint32_t kTagRoomBytes = 4096;

void SetFragmentedFileOptions(AVDictionary** options) {
    av_dict_set(options, "movflags", kFragmentedFileFlags, 0);
    av_dict_set(options, "frag_duration", kFragmentMicroseconds, 0);
}

// The user data box (the tags) that the index of a file of `context`'s streams would hold
// with its present tags, as writing its header gives it.
HRESULT UserDataOf(const AVFormatContext& context, std::vector<std::uint8_t>* userData) {
    AVFormatContext* copy = nullptr;
    if (avformat_alloc_output_context2(&copy, context.oformat, nullptr, nullptr) < 0 ||
        copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = S_OK;
    for (unsigned index = 0; index < context.nb_streams && SUCCEEDED(hr); ++index) {
        const AVStream& stream = *context.streams[index];
        AVStream* made = avformat_new_stream(copy, nullptr);
        if (made == nullptr || avcodec_parameters_copy(made->codecpar, stream.codecpar) < 0 ||
            av_dict_copy(&made->metadata, stream.metadata, 0) < 0) {
            hr = E_OUTOFMEMORY;
        } else {
            made->time_base = stream.time_base;
        }
    }
    if (SUCCEEDED(hr) && (av_dict_copy(&copy->metadata, context.metadata, 0) < 0 ||
                          avio_open_dyn_buf(&copy->pb) < 0)) {
        hr = E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        // Without packets, the index goes with the header only when it is not waited for.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+use_metadata_tags", 0);
        const int error = avformat_write_header(copy, &options);
        av_dict_free(&options);
        hr = error < 0 ? HresultFromAvError(error) : S_OK;
    }
    if (copy->pb != nullptr) {
        std::uint8_t* bytes = nullptr;
        const int size = avio_close_dyn_buf(copy->pb, &bytes);
        copy->pb = nullptr;
        const std::span<const std::uint8_t> header(bytes,
                                                   static_cast<std::size_t>(std::max(size, 0)));
        const std::optional<mp4::BoxPlace> index = mp4::FindBox(header, 0, "moov");
        const std::optional<mp4::BoxPlace> tags =
            index ? mp4::FindBox(header.subspan(0, index->offset + index->size),
                                 index->offset + mp4::kBoxHeaderBytes, "udta")
                  : std::nullopt;
        if (SUCCEEDED(hr)) {
            hr = tags ? S_OK : E_UNEXPECTED;
        }
        if (SUCCEEDED(hr)) {
            userData->assign(header.begin() + static_cast<long>(tags->offset),
                             header.begin() + static_cast<long>(tags->offset + tags->size));
        }
        av_free(bytes);
    }
    avformat_free_context(copy);
    return hr;
}

HRESULT SetContainerTags(AVFormatContext* context, const MetadataEntries& metadata) {
    for (const auto& [name, value] : metadata) {
        if (av_dict_set(&context->metadata, name.c_str(), value.c_str(), 0) < 0) {
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

HRESULT AddStream(AVFormatContext* context, const AVCodecContext& encoder,
                  const std::string& name) {
    AVStream* stream = avformat_new_stream(context, nullptr);
    if (stream == nullptr) {
        return E_OUTOFMEMORY;
    }
    stream->time_base = encoder.time_base;
    if (!name.empty()) {
        // The name MP4 files show for a track.
        av_dict_set(&stream->metadata, "handler_name", name.c_str(), 0);
    }
    int error = avcodec_parameters_from_context(stream->codecpar, &encoder);
    return error < 0 ? HresultFromAvError(error) : S_OK;
}

}  // namespace

HRESULT MediaDestination::Open(const std::string& address, bool network,
                               const std::string& container, const AVCodecContext& video,
                               const AVCodecContext& audio, const std::string& soundName,
                               const MetadataEntries& metadata, const std::atomic<bool>& abort,
                               std::unique_ptr<MediaDestination>* out) {
    std::unique_ptr<MediaDestination> destination(new MediaDestination());
    int error = avformat_alloc_output_context2(&destination->m_context, nullptr, container.c_str(),
                                               address.c_str());
    if (error < 0 || destination->m_context == nullptr) {
        return E_INVALIDARG;
    }
    AVFormatContext* context = destination->m_context;
    if (network) {
        // Files are left out: they must be finished whatever happens to the streams.
        context->interrupt_callback = {AbortRequested,
                                       const_cast<void*>(static_cast<const void*>(&abort))};
    }
    // Without a program that keeps writing, what was written must already be in the file.
    context->flush_packets = 1;
    destination->m_copy = av_packet_alloc();
    if (destination->m_copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = AddStream(context, video, {});
    if (SUCCEEDED(hr)) {
        hr = AddStream(context, audio, soundName);
    }
    if (SUCCEEDED(hr)) {
        hr = SetContainerTags(context, metadata);
    }
    if (FAILED(hr)) {
        return hr;
    }
    destination->m_scripts = container == "flv";
    if (network) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rw_timeout", kNetworkTimeoutMicroseconds, 0);
        error = avio_open2(&context->pb, address.c_str(), AVIO_FLAG_WRITE,
                           &context->interrupt_callback, &options);
        av_dict_free(&options);
        if (error < 0) {
            return HresultFromAvError(error);
        }
    } else {
        hr = FileOutputIo::Create(Utf8ToUtf16(address), &destination->m_file);
        if (FAILED(hr)) {
            return hr;
        }
        context->pb = destination->m_file->Context();
        // The output is ours to close, after the trailer.
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* muxerOptions = nullptr;
    destination->m_fragmented = !network && KeepsTagsInIndex(container);
    if (destination->m_fragmented) {
        SetFragmentedFileOptions(&muxerOptions);
        destination->m_file->KeepRoomAfterFirstBox(kTagRoomBytes);
        destination->m_file->KeepFragmentsPlayable();
    } else if (KeepsTagsInIndex(container)) {
        // Every tag, not only the few the format names.
        av_dict_set(&muxerOptions, "movflags", "use_metadata_tags", 0);
    }
    error = avformat_write_header(context, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (error < 0) {
        return destination->FailureOf(error);
    }
    destination->m_headerWritten = true;
    *out = std::move(destination);
    return S_OK;
}

MediaDestination::~MediaDestination() {
    Finish();
}

HRESULT MediaDestination::Write(const AVPacket& packet, int index, AVRational timeBase) {
    if (m_context == nullptr) {
        return E_UNEXPECTED;
    }
    // The sound encoder's own delay: sound from before the recording's start, which a reader
    // of the file's fragments would play rather than skip.
    if (m_fragmented && index == kAudioStream && packet.pts != AV_NOPTS_VALUE &&
        packet.pts + packet.duration <= 0) {
        return S_OK;
    }
    int error = av_packet_ref(m_copy, &packet);
    if (error < 0) {
        return HresultFromAvError(error);
    }
    m_copy->stream_index = index;
    if (packet.pts != AV_NOPTS_VALUE) {
        const LONGLONG start = av_rescale_q(packet.pts, timeBase, kReferenceTimeBase);
        const LONGLONG end =
            av_rescale_q(packet.pts + packet.duration, timeBase, kReferenceTimeBase);
        m_firstTime = m_firstTime < 0 ? start : std::min(m_firstTime, start);
        m_endTime = std::max(m_endTime, end);
    }
    av_packet_rescale_ts(m_copy, timeBase, m_context->streams[index]->time_base);
    // Takes the copy's reference, whatever the result.
    error = av_interleaved_write_frame(m_context, m_copy);
    if (error < 0) {
        return FailureOf(error);
    }
    return m_file ? m_file->MakeDurableWhenDue() : S_OK;
}

LONGLONG MediaDestination::Duration() const {
    return m_firstTime < 0 ? 0 : m_endTime - m_firstTime;
}

HRESULT MediaDestination::WriteScript(const std::vector<std::uint8_t>& message) {
    return WriteScriptTag(message,
                          static_cast<std::uint32_t>(std::max<LONGLONG>(
                              0, av_rescale_q(m_endTime, kReferenceTimeBase, kScriptTagTimeBase))));
}

HRESULT MediaDestination::WriteScriptTag(const std::vector<std::uint8_t>& message,
                                         std::uint32_t time) {
    if (m_context == nullptr || !m_scripts) {
        return S_FALSE;
    }
    if (message.size() > kMaxScriptTagBytes) {
        return E_INVALIDARG;
    }
    // A tag of its own between the packets' tags: the tag header, the data, and the size of
    // the whole tag after it, as every FLV tag ends.
    const std::uint32_t size = static_cast<std::uint32_t>(message.size());
    AVIOContext* out = m_context->pb;
    avio_w8(out, kScriptTag);
    avio_wb24(out, size);
    avio_wb24(out, time & 0xFFFFFF);
    avio_w8(out, static_cast<int>((time >> 24) & 0x7F));
    avio_wb24(out, 0);
    avio_write(out, message.data(), static_cast<int>(size));
    avio_wb32(out, size + 11);
    avio_flush(out);
    return out->error < 0 ? FailureOf(out->error) : S_OK;
}

HRESULT MediaDestination::UpdateMetadata(const MetadataEntries& metadata,
                                         const std::vector<std::uint8_t>& message) {
    if (m_context == nullptr) {
        return E_UNEXPECTED;
    }
    HRESULT hr = SetContainerTags(m_context, metadata);
    m_tagsChanged = m_tagsChanged || (SUCCEEDED(hr) && !metadata.empty());
    if (SUCCEEDED(hr) && m_scripts) {
        hr = WriteScriptTag(message, 0);
    }
    return hr;
}

HRESULT MediaDestination::RewriteIndexTags() {
    const std::span<const std::uint8_t> head = m_file->Head();
    const std::optional<mp4::BoxPlace> fileType = mp4::BoxAt(head, 0);
    const std::optional<mp4::BoxPlace> index =
        fileType ? mp4::BoxAt(head, fileType->size) : std::nullopt;
    if (!index) {
        return S_FALSE;
    }
    std::vector<std::uint8_t> userData;
    HRESULT hr = UserDataOf(*m_context, &userData);
    if (FAILED(hr)) {
        return hr;
    }
    const std::optional<std::vector<std::uint8_t>> rewritten =
        mp4::WithUserData(head.subspan(index->offset, index->size), userData);
    if (!rewritten) {
        return S_FALSE;
    }
    return m_file->RewriteAfterFirstBox(*rewritten, index->offset + index->size);
}

HRESULT MediaDestination::Finish() {
    if (m_context == nullptr) {
        return S_FALSE;
    }
    int error = 0;
    if (m_headerWritten) {
        error = av_write_trailer(m_context);
    }
    HRESULT result = S_OK;
    if (m_file) {
        avio_flush(m_context->pb);
        if (error >= 0 && m_context->pb->error < 0) {
            error = m_context->pb->error;
        }
        if (error >= 0 && SUCCEEDED(result)) {
            result = m_file->WriteHeld();
        }
        if (error >= 0 && m_fragmented && m_tagsChanged) {
            result = RewriteIndexTags();
        }
        if (error >= 0 && SUCCEEDED(result)) {
            result = m_file->MakeDurable();
        }
        m_context->pb = nullptr;
    } else {
        avio_closep(&m_context->pb);
    }
    avformat_free_context(m_context);
    m_context = nullptr;
    av_packet_free(&m_copy);
    if (error < 0) {
        result = FailureOf(error);
    }
    m_file.reset();
    return FAILED(result) ? result : S_OK;
}

HRESULT MediaDestination::FailureOf(int error) const {
    if (m_file && FAILED(m_file->Failure())) {
        return m_file->Failure();
    }
    return HresultFromAvError(error);
}

}  // namespace haldor::mediagraph
