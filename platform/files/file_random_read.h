// Reading parts of a regular file by offset, for readers that jump about in large media files
// (a demuxer seeks to an index at the end, then back to the data) instead of holding the whole
// file in memory. Opened through OpenRegularFileForReading, with its checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

class RandomReadFile {
public:
    // The failures of OpenRegularFileForReading.
    HRESULT Open(std::u16string_view path);
    bool IsOpen() const { return m_file.valid(); }
    // The file's size now (it may grow while it is read); 0 when it cannot be told.
    std::uint64_t Size() const;
    // Reads up to `size` bytes at `offset` into `buffer`: S_OK with `read` set (0 at the end);
    // E_UNEXPECTED when not open; HRESULT_FROM_WIN32 of a read error.
    HRESULT ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t* read) const;

private:
    kernel::UniqueFd m_file;
};

}  // namespace haldor::files
