// The output of a muxer writing a recording file, opened through the file seam rather than by
// the media libraries: the path is the model's (either separator), a link, FIFO or device at it
// is refused, and no text in it is taken for a protocol or its options. The muxer seeks in it to
// write what it learns at the end (an MP4's sizes and index).
//
// It can keep room, unseen by the muxer, after the first box the muxer writes (an MP4's file
// type) and before the next one (the index of a file written in fragments), so that the index
// can be written again larger when the file is done: the muxer's positions from the end of its
// first box on lie that much further in the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engines/mediagraph/mp4_boxes.h"
#include "engines/mediagraph/mp4_fragment_order.h"
#include "platform/base/hresult.h"
#include "platform/files/file_random_write.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace haldor::mediagraph {

class FileOutputIo {
public:
    // Creates (or empties) the file at the model path `path`: the failure of the file seam's
    // open, E_OUTOFMEMORY, or S_OK with `*out` set.
    static HRESULT Create(std::u16string_view path, std::unique_ptr<FileOutputIo>* out);
    // Flushes what is buffered, then closes.
    ~FileOutputIo();
    FileOutputIo(const FileOutputIo&) = delete;
    FileOutputIo& operator=(const FileOutputIo&) = delete;

    // What the muxer writes through; the object keeps it.
    AVIOContext* Context() const { return m_context; }
    // Why the first failed write failed; S_OK while none did.
    HRESULT Failure() const { return m_failure; }
    // Once a second or more has passed since the last time (on the platform clock) and bytes
    // reached the file meanwhile: makes them durable, so that a power cut loses at most about
    // the last second, and checks that the file is still where it was made, as writes to a file
    // whose folder was removed succeed and reach nobody. A failure is kept as a failed write's,
    // and answered by every later call.
    HRESULT MakeDurableWhenDue();
    // The same at once, whatever the time.
    HRESULT MakeDurable();

    // Keeps `bytes` (kBoxHeaderBytes or more) of room, as a free box, after the first box
    // written. Call before the first write; a first write too short to hold a box header
    // keeps none.
    void KeepRoomAfterFirstBox(std::uint32_t bytes);
    // The file is written as MP4 boxes in fragments, and kept playable up to its last whole
    // fragment wherever it is cut: each fragment's index (moof) reaches the file after its
    // media data (mp4::FragmentOrder), and when a write fails (a full disk), a box it cut short
    // goes, unless it holds media data, which a reader plays up to the cut. Call before the
    // first write.
    void KeepFragmentsPlayable() { m_fragments.emplace(); }
    // Writes what KeepFragmentsPlayable holds back: call once the muxer is done. The kept
    // failure, or S_OK.
    HRESULT WriteHeld();
    // What the muxer wrote of the first kHeadBytes of the file, at its own positions.
    std::span<const std::uint8_t> Head() const { return m_head; }
    // Writes `box` over the room and the muxer's bytes up to `end` (its position), the box
    // ending there and a free box filling what is left of the room before it. S_FALSE, nothing
    // written, when no room was kept or what is left would be too small for a free box.
    HRESULT RewriteAfterFirstBox(std::span<const std::uint8_t> box, std::uint64_t end);

    // What Head keeps: more than the index of a recording written in fragments.
    static constexpr std::size_t kHeadBytes = 64 * 1024;

private:
    FileOutputIo() = default;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int WritePacket(void* opaque, const std::uint8_t* bytes, int size);
#else
    static int WritePacket(void* opaque, std::uint8_t* bytes, int size);
#endif
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

    HRESULT KeepFailure(HRESULT hr);
    // Writes the muxer's `bytes` at its position `position`: in the file, past the room from
    // the end of the first box on.
    HRESULT WriteAtMuxerPosition(std::uint64_t position, std::span<const std::uint8_t> bytes);
    mp4::FragmentOrder::Sink FileSink();
    // The first write: finds where the first box ends and writes the room after it.
    HRESULT PlaceRoom(const std::uint8_t* bytes, std::size_t size);
    void KeepHead(std::uint64_t position, std::span<const std::uint8_t> bytes);
    // After a failed write: cuts the file back to the start of the box that write cut short,
    // unless it holds media data.
    void RemoveCutBox();

    files::RandomWriteFile m_file;
    AVIOContext* m_context = nullptr;
    std::uint64_t m_position = 0;
    HRESULT m_failure = S_OK;
    bool m_written = false;  // bytes reached the file since it was last made durable
    ULONGLONG m_durableAt = 0;
    std::uint32_t m_room = 0;  // bytes kept after the first box, once placed
    bool m_roomPlaced = false;
    std::uint64_t m_firstBoxEnd = 0;
    std::vector<std::uint8_t> m_head;
    std::uint64_t m_muxerEnd = 0;                   // how far the muxer wrote
    std::optional<mp4::FragmentOrder> m_fragments;  // at the muxer's positions
};

}  // namespace haldor::mediagraph
