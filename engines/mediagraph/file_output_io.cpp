#include "engines/mediagraph/file_output_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engines/mediagraph/mp4_boxes.h"
#include "platform/clock/clock.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace haldor::mediagraph {
namespace {

// What the muxer gathers before a write reaches the file.
constexpr int kFileOutputBufferBytes = 64 * 1024;

// How often what was written is made durable.
constexpr ULONGLONG kDurableEveryMs = 1000;

}  // namespace

HRESULT FileOutputIo::Create(std::u16string_view path, std::unique_ptr<FileOutputIo>* out) {
    std::unique_ptr<FileOutputIo> output(new FileOutputIo());
    if (const HRESULT hr = output->m_file.Create(path); FAILED(hr)) {
        return hr;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kFileOutputBufferBytes));
    if (buffer == nullptr) {
        return E_OUTOFMEMORY;
    }
    output->m_durableAt = GetTickCount64();
    output->m_context = avio_alloc_context(buffer, kFileOutputBufferBytes, 1, output.get(), nullptr,
                                           WritePacket, Seek);
    if (output->m_context == nullptr) {
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    *out = std::move(output);
    return S_OK;
}

FileOutputIo::~FileOutputIo() {
    if (m_context != nullptr) {
        avio_flush(m_context);
        // Nothing more comes: an index still held back is better written than lost.
        WriteHeld();
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int FileOutputIo::WritePacket(void* opaque, const std::uint8_t* bytes, int size) {
#else
int FileOutputIo::WritePacket(void* opaque, std::uint8_t* bytes, int size) {
#endif
    auto* output = static_cast<FileOutputIo*>(opaque);
    if (size < 0) {
        return AVERROR(EINVAL);
    }
    HRESULT hr = S_OK;
    if (output->m_room > 0 && !output->m_roomPlaced) {
        hr = output->PlaceRoom(bytes, static_cast<std::size_t>(size));
    }
    const std::span<const std::uint8_t> written(bytes, static_cast<std::size_t>(size));
    output->KeepHead(output->m_position, written);
    if (SUCCEEDED(hr)) {
        hr = output->m_fragments
                 ? output->m_fragments->Write(output->m_position, written, output->FileSink())
                 : output->WriteAtMuxerPosition(output->m_position, written);
    }
    if (FAILED(hr)) {
        // The muxer only learns that it failed, and writes nothing more; the writer reports why.
        output->KeepFailure(hr);
        if (output->m_fragments) {
            output->RemoveCutBox();
        }
        return AVERROR(EIO);
    }
    output->m_position += written.size();
    output->m_muxerEnd = std::max(output->m_muxerEnd, output->m_position);
    output->m_written = true;
    return size;
}

void FileOutputIo::KeepRoomAfterFirstBox(std::uint32_t bytes) {
    m_room = std::max<std::uint32_t>(bytes, mp4::kBoxHeaderBytes);
}

HRESULT FileOutputIo::PlaceRoom(const std::uint8_t* bytes, std::size_t size) {
    const std::optional<mp4::BoxPlace> first =
        m_position == 0 ? mp4::BoxAt({bytes, size}, 0) : std::nullopt;
    if (!first) {
        m_room = 0;
        return S_OK;
    }
    m_firstBoxEnd = first->size;
    const std::vector<std::uint8_t> room = mp4::FreeBox(m_room);
    m_roomPlaced = true;
    return m_file.WriteAt(m_firstBoxEnd, room.data(), room.size());
}

mp4::FragmentOrder::Sink FileOutputIo::FileSink() {
    return [this](std::uint64_t position, std::span<const std::uint8_t> bytes) {
        return WriteAtMuxerPosition(position, bytes);
    };
}

HRESULT FileOutputIo::WriteHeld() {
    if (FAILED(m_failure) || !m_fragments) {
        return m_failure;
    }
    return KeepFailure(m_fragments->WriteHeld(FileSink()));
}

HRESULT FileOutputIo::WriteAtMuxerPosition(std::uint64_t position,
                                           std::span<const std::uint8_t> written) {
    const std::uint8_t* bytes = written.data();
    const std::size_t size = written.size();
    if (!m_roomPlaced) {
        return m_file.WriteAt(position, bytes, size);
    }
    // The part before the end of the first box stays where it is; the rest goes past the room.
    const std::size_t before =
        position >= m_firstBoxEnd
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(size, m_firstBoxEnd - position));
    if (before > 0) {
        if (const HRESULT hr = m_file.WriteAt(position, bytes, before); FAILED(hr)) {
            return hr;
        }
    }
    if (before == size) {
        return S_OK;
    }
    return m_file.WriteAt(position + before + m_room, bytes + before, size - before);
}

void FileOutputIo::KeepHead(std::uint64_t position, std::span<const std::uint8_t> bytes) {
    if (position >= kHeadBytes) {
        return;
    }
    const std::size_t start = static_cast<std::size_t>(position);
    const std::size_t kept = std::min(bytes.size(), kHeadBytes - start);
    if (m_head.size() < start + kept) {
        m_head.resize(start + kept);
    }
    std::copy_n(bytes.begin(), kept, m_head.begin() + static_cast<long>(start));
}

void FileOutputIo::RemoveCutBox() {
    const std::uint64_t room = m_roomPlaced ? m_room : 0;
    const std::uint64_t size = m_file.Size();
    // The file's length at the muxer's positions: the room is not its.
    const std::uint64_t length =
        size <= m_firstBoxEnd
            ? size
            : m_firstBoxEnd + (size - m_firstBoxEnd - std::min(room, size - m_firstBoxEnd));
    const std::optional<mp4::BoxTrail::Box> cut = m_fragments->Boxes().BoxCutAt(length);
    if (!cut || std::string_view(cut->type, 4) == "mdat") {
        return;
    }
    const std::uint64_t start = cut->offset < m_firstBoxEnd ? cut->offset : cut->offset + room;
    // Nothing more is written: whether the cut succeeds changes no report.
    m_file.Truncate(start);
}

HRESULT FileOutputIo::RewriteAfterFirstBox(std::span<const std::uint8_t> box, std::uint64_t end) {
    if (!m_roomPlaced || end < m_firstBoxEnd) {
        return S_FALSE;
    }
    const std::uint64_t space = end - m_firstBoxEnd + m_room;
    const std::uint64_t left = space - std::min<std::uint64_t>(space, box.size());
    if (box.size() > space || (left > 0 && left < mp4::kBoxHeaderBytes)) {
        return S_FALSE;
    }
    if (left > 0) {
        const std::vector<std::uint8_t> free = mp4::FreeBox(static_cast<std::uint32_t>(left));
        if (const HRESULT hr = m_file.WriteAt(m_firstBoxEnd, free.data(), free.size());
            FAILED(hr)) {
            return KeepFailure(hr);
        }
    }
    return KeepFailure(m_file.WriteAt(m_firstBoxEnd + left, box.data(), box.size()));
}

HRESULT FileOutputIo::KeepFailure(HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(m_failure)) {
        m_failure = hr;
    }
    return hr;
}

HRESULT FileOutputIo::MakeDurableWhenDue() {
    // A muxer that writes a fragment at a time may not say that its write failed.
    if (FAILED(m_failure)) {
        return m_failure;
    }
    if (!m_written || GetTickCount64() - m_durableAt < kDurableEveryMs) {
        return S_OK;
    }
    return MakeDurable();
}

HRESULT FileOutputIo::MakeDurable() {
    if (FAILED(m_failure)) {
        return m_failure;
    }
    m_durableAt = GetTickCount64();
    m_written = false;
    if (const HRESULT hr = m_file.CheckStillAtPath(); FAILED(hr)) {
        return KeepFailure(hr);
    }
    return KeepFailure(m_file.Sync());
}

std::int64_t FileOutputIo::Seek(void* opaque, std::int64_t offset, int whence) {
    auto* output = static_cast<FileOutputIo*>(opaque);
    // The muxer's size: the room is not its, and what is held back is.
    const std::uint64_t room = output->m_roomPlaced ? output->m_room : 0;
    const auto size = static_cast<std::int64_t>(std::max(
        output->m_file.Size() - std::min(room, output->m_file.Size()), output->m_muxerEnd));
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = static_cast<std::int64_t>(output->m_position);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (offset < -base || (offset > 0 && base > INT64_MAX - offset)) {
        return AVERROR(EINVAL);
    }
    output->m_position = static_cast<std::uint64_t>(base + offset);
    return static_cast<std::int64_t>(output->m_position);
}

}  // namespace haldor::mediagraph
