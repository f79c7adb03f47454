// The output of a muxer writing a recording file, opened through the file seam rather than by
// the media libraries: the path is the model's (either separator), a link, FIFO or device at it
// is refused, and no text in it is taken for a protocol or its options. The muxer seeks in it to
// write what it learns at the end (an MP4's sizes and index).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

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
    // whose folder was removed succeed and reach nobody. A failure is kept as a failed write's.
    HRESULT MakeDurableWhenDue();
    // The same at once, whatever the time.
    HRESULT MakeDurable();

private:
    FileOutputIo() = default;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int WritePacket(void* opaque, const std::uint8_t* bytes, int size);
#else
    static int WritePacket(void* opaque, std::uint8_t* bytes, int size);
#endif
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

    HRESULT KeepFailure(HRESULT hr);

    files::RandomWriteFile m_file;
    AVIOContext* m_context = nullptr;
    std::uint64_t m_position = 0;
    HRESULT m_failure = S_OK;
    bool m_written = false;  // bytes reached the file since it was last made durable
    ULONGLONG m_durableAt = 0;
};

}  // namespace haldor::mediagraph
