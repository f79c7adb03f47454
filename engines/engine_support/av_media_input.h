// Media opened with the media libraries' demuxers. Bytes come through the file seam (a local
// regular file read by offset) or from memory, never from a path the libraries open themselves,
// so a media path cannot name a device, a FIFO or a network protocol.
//
// What a hostile file can make the demuxer do is bounded: stream information is read from at
// most kMaxProbeBytes and kMaxProbeDuration of media, a file with more than kMaxMediaStreams
// streams is refused, no block the libraries allocate exceeds kMaxMediaAllocationBytes
// (media_library_settings.h), and a WAVE file whose chunks (other than its cut-off sound data)
// claim more bytes than the file holds is refused before the demuxer sizes anything by them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/files/file_random_read.h"

struct AVFormatContext;
struct AVIOContext;

namespace haldor::mediagraph {

inline constexpr std::int64_t kMaxProbeBytes = std::int64_t{8} << 20;
inline constexpr std::int64_t kMaxProbeDurationUs = 5'000'000;
inline constexpr unsigned kMaxMediaStreams = 64;

class AvMediaInput {
public:
    AvMediaInput() = default;
    ~AvMediaInput();
    AvMediaInput(const AvMediaInput&) = delete;
    AvMediaInput& operator=(const AvMediaInput&) = delete;

    // Opens the file and reads its stream information. The failures of RandomReadFile::Open,
    // or HRESULT_FROM_WIN32(ERROR_BAD_FORMAT) with `error` saying why.
    HRESULT OpenFile(std::u16string_view path, std::string* error);
    // The same for bytes in memory (tests and fuzzing feed the demuxer this way).
    HRESULT OpenBytes(std::string bytes, std::string* error);

    // Null until opened.
    AVFormatContext* Format() const { return m_format; }

    // Makes the reads in progress and all later ones give up, from any thread: a decoder being
    // stopped does not wait for a slow read to end.
    void Interrupt() { m_interrupted = true; }

private:
    HRESULT Open(std::string* error);
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);
    static int InterruptRequested(void* opaque);
    std::uint64_t Size() const;
    // Reads `size` bytes at `offset` of the input; false when fewer are there.
    bool ReadExactly(std::uint64_t offset, void* into, std::size_t size) const;
    // False for a WAVE file with a chunk, or a part of a list chunk, that claims more bytes
    // than follow it, other than the sound data.
    bool WaveChunksFit() const;

    files::RandomReadFile m_file;
    std::string m_bytes;  // when read from memory
    bool m_fromMemory = false;
    std::uint64_t m_position = 0;
    std::atomic<bool> m_interrupted{false};
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
};

}  // namespace haldor::mediagraph
