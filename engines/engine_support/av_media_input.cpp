#include "engines/engine_support/av_media_input.h"

#include <algorithm>
#include <cstring>

#include "engines/engine_support/media_library_settings.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace haldor::mediagraph {
namespace {

constexpr int kIoBufferBytes = 64 * 1024;

HRESULT BadMedia(std::string* error, std::string reason) {
    *error = std::move(reason);
    return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
}

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool AvMediaInput::ReadExactly(std::uint64_t offset, void* into, std::size_t size) const {
    if (m_fromMemory) {
        if (offset > m_bytes.size() || m_bytes.size() - offset < size) {
            return false;
        }
        std::memcpy(into, m_bytes.data() + offset, size);
        return true;
    }
    std::size_t read = 0;
    return SUCCEEDED(m_file.ReadAt(offset, into, size, &read)) && read == size;
}

bool AvMediaInput::WaveChunksFit() const {
    unsigned char header[12];
    if (!ReadExactly(0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return true;
    }
    // The chunks one after the other, and the parts of each list chunk: each step moves at
    // least eight bytes on.
    std::uint64_t offset = 12;
    std::uint64_t end = Size();   // of the chunks walked: the file's, or a list's
    std::uint64_t afterList = 0;  // where the file's chunks go on after that list; 0 for none
    for (;;) {
        if (offset + 8 > end) {
            if (afterList == 0) {
                return true;
            }
            offset = afterList;
            end = Size();
            afterList = 0;
            continue;
        }
        unsigned char chunk[8];
        if (!ReadExactly(offset, chunk, sizeof chunk)) {
            return true;
        }
        const std::uint64_t length = LittleEndian32(chunk + 4);
        if (length > end - (offset + 8)) {
            // Sound data may be cut off, and is read as far as it goes; nothing follows it then.
            return afterList == 0 && std::memcmp(chunk, "data", 4) == 0;
        }
        const std::uint64_t next = offset + 8 + length + (length & 1);
        if (afterList == 0 && std::memcmp(chunk, "LIST", 4) == 0 && length >= 4) {
            afterList = next;
            end = offset + 8 + length;
            offset += 12;  // past the list's type
            continue;
        }
        offset = next;
    }
}

AvMediaInput::~AvMediaInput() {
    avformat_close_input(&m_format);
    if (m_io != nullptr) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

HRESULT AvMediaInput::OpenFile(std::u16string_view path, std::string* error) {
    if (const HRESULT hr = m_file.Open(path); FAILED(hr)) {
        *error = "file cannot be read";
        return hr;
    }
    return Open(error);
}

HRESULT AvMediaInput::OpenBytes(std::string bytes, std::string* error) {
    m_bytes = std::move(bytes);
    m_fromMemory = true;
    return Open(error);
}

std::uint64_t AvMediaInput::Size() const {
    return m_fromMemory ? m_bytes.size() : m_file.Size();
}

int AvMediaInput::ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto* input = static_cast<AvMediaInput*>(opaque);
    if (input->m_interrupted) {
        return AVERROR_EXIT;
    }
    std::size_t read = 0;
    if (input->m_fromMemory) {
        const std::uint64_t at = std::min<std::uint64_t>(input->m_position, input->m_bytes.size());
        read = std::min<std::size_t>(static_cast<std::size_t>(size), input->m_bytes.size() - at);
        std::memcpy(buffer, input->m_bytes.data() + at, read);
    } else if (FAILED(input->m_file.ReadAt(input->m_position, buffer,
                                           static_cast<std::size_t>(size), &read))) {
        return AVERROR(EIO);
    }
    if (read == 0) {
        return AVERROR_EOF;
    }
    input->m_position += read;
    return static_cast<int>(read);
}

std::int64_t AvMediaInput::Seek(void* opaque, std::int64_t offset, int whence) {
    auto* input = static_cast<AvMediaInput*>(opaque);
    const std::int64_t size = static_cast<std::int64_t>(input->Size());
    std::int64_t target;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = static_cast<std::int64_t>(input->m_position) + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (target < 0) {
        return AVERROR(EINVAL);
    }
    input->m_position = static_cast<std::uint64_t>(target);
    return target;
}

int AvMediaInput::InterruptRequested(void* opaque) {
    return static_cast<AvMediaInput*>(opaque)->m_interrupted ? 1 : 0;
}

HRESULT AvMediaInput::Open(std::string* error) {
    // The demuxers and decoders would print every flaw of a damaged file; a file that fails
    // says why in `error` instead.
    ApplyMediaLibrarySettings();
    if (Size() == 0) {
        return BadMedia(error, "empty file");
    }
    if (!WaveChunksFit()) {
        return BadMedia(error, "a chunk reaches past the end of the file");
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    m_io = buffer != nullptr
               ? avio_alloc_context(buffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &Seek)
               : nullptr;
    m_format = m_io != nullptr ? avformat_alloc_context() : nullptr;
    if (m_format == nullptr) {
        if (m_io == nullptr) {
            av_free(buffer);
        }
        return E_OUTOFMEMORY;
    }
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->interrupt_callback = {&InterruptRequested, this};
    m_format->probesize = kMaxProbeBytes;
    m_format->max_analyze_duration = kMaxProbeDurationUs;
    m_format->max_streams = static_cast<int>(kMaxMediaStreams);
    // Only the demuxers' own reading: no nested protocol may be opened from inside a file
    // (playlists and reference files name other files and addresses).
    m_format->io_open = &RefuseNestedOpen;
    int result = avformat_open_input(&m_format, nullptr, nullptr, nullptr);
    if (result < 0) {
        // avformat_open_input frees the context on failure; the I/O context stays ours.
        return BadMedia(error, "no known media: " + AvErrorText(result));
    }
    if (m_format->nb_streams == 0 || m_format->nb_streams > kMaxMediaStreams) {
        return BadMedia(error, "no streams or too many");
    }
    result = avformat_find_stream_info(m_format, nullptr);
    if (result < 0) {
        return BadMedia(error, "stream information cannot be read: " + AvErrorText(result));
    }
    return S_OK;
}

}  // namespace haldor::mediagraph
