#include "engines/mediagraph/media_destination.h"

#include <algorithm>

#include "engines/mediagraph/av_errors.h"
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

// A file of such a container is written in fragments after an index of its tracks at its start,
// each fragment indexing itself, so that whatever stops the writing (a full disk, a killed
// program, a power cut) leaves a file that plays up to its last fragment; a fragment ends at each
// key frame and at least every second. The tags, which a client may change after the start, are
// written into the index at the start again when the file is finished, in room kept after it.
constexpr const char* kFragmentedIndexFlags =
    "frag_keyframe+empty_moov+default_base_moof+use_metadata_tags";
constexpr const char* kFragmentMicroseconds = "1000000";
constexpr std::uint32_t kTagRoomBytes = 4096;
constexpr std::uint32_t kBoxHeaderBytes = 8;

void WriteFreeBox(AVIOContext* out, std::uint32_t size) {
    avio_wb32(out, size);
    avio_write(out, reinterpret_cast<const unsigned char*>("free"), 4);
    for (std::uint32_t i = kBoxHeaderBytes; i < size; ++i) {
        avio_w8(out, 0);
    }
}

void SetIndexOptions(AVDictionary** options) {
    av_dict_set(options, "movflags", kFragmentedIndexFlags, 0);
    av_dict_set(options, "frag_duration", kFragmentMicroseconds, 0);
}

// The start of a fragmented file of `context`'s streams with its present tags: the file type
// and the index, as writing its header gives them.
HRESULT IndexHeaderOf(const AVFormatContext& context, std::vector<std::uint8_t>* header) {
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
    if (SUCCEEDED(hr) && av_dict_copy(&copy->metadata, context.metadata, 0) < 0) {
        hr = E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr) && avio_open_dyn_buf(&copy->pb) < 0) {
        hr = E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        AVDictionary* options = nullptr;
        SetIndexOptions(&options);
        const int error = avformat_write_header(copy, &options);
        av_dict_free(&options);
        hr = error < 0 ? HresultFromAvError(error) : S_OK;
    }
    if (copy->pb != nullptr) {
        std::uint8_t* bytes = nullptr;
        const int size = avio_close_dyn_buf(copy->pb, &bytes);
        copy->pb = nullptr;
        if (SUCCEEDED(hr)) {
            header->assign(bytes, bytes + std::max(size, 0));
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
    const bool fragmented = !network && KeepsTagsInIndex(container);
    if (fragmented) {
        SetIndexOptions(&muxerOptions);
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
    if (fragmented) {
        avio_flush(context->pb);
        destination->m_indexEnd = avio_tell(context->pb);
        WriteFreeBox(context->pb, kTagRoomBytes);
        avio_flush(context->pb);
        if (context->pb->error < 0) {
            return destination->FailureOf(context->pb->error);
        }
    }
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
    std::vector<std::uint8_t> header;
    HRESULT hr = IndexHeaderOf(*m_context, &header);
    if (FAILED(hr)) {
        return hr;
    }
    const std::int64_t room = m_indexEnd + kTagRoomBytes;
    const std::int64_t left = room - static_cast<std::int64_t>(header.size());
    // The tags no longer fit, or leave less than a box between them and the first fragment:
    // the index keeps the tags of the start.
    if (left < 0 || (left > 0 && left < kBoxHeaderBytes)) {
        return S_FALSE;
    }
    AVIOContext* out = m_context->pb;
    if (avio_seek(out, 0, SEEK_SET) < 0) {
        return FailureOf(out->error);
    }
    avio_write(out, header.data(), static_cast<int>(header.size()));
    if (left > 0) {
        WriteFreeBox(out, static_cast<std::uint32_t>(left));
    }
    avio_flush(out);
    return out->error < 0 ? FailureOf(out->error) : S_OK;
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
        if (error >= 0 && m_indexEnd > 0 && m_tagsChanged) {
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
