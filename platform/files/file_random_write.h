// Writing a regular file by offset, for writers that go back to fill in what they learn only at
// the end (a muxer writes a recording's sizes and index over what it wrote first) instead of
// holding the whole file in memory. Opened through OpenRegularFileForWriting, with its checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

class RandomWriteFile {
public:
    // Opens the model path `path` as OpenRegularFileForWriting does (made with mode 0600 when
    // missing, no link at the path followed, only a regular file kept) and empties it: S_OK or
    // the failure of that open or of emptying it.
    HRESULT Create(std::u16string_view path);
    bool IsOpen() const { return m_file.valid(); }
    // The file's size now; 0 when it cannot be told.
    std::uint64_t Size() const;
    // Writes all `size` bytes at `offset`, retrying short writes; a write beyond the end leaves
    // a gap of zeros. E_UNEXPECTED when not open, E_INVALIDARG beyond the largest offset, else
    // HRESULT_FROM_WIN32 of a write error (ERROR_DISK_FULL, ...); what was written stays.
    HRESULT WriteAt(std::uint64_t offset, const void* bytes, std::size_t size);
    // Makes what was written durable: a power cut after this keeps it. E_UNEXPECTED when not
    // open, else HRESULT_FROM_WIN32 of the sync's error.
    HRESULT Sync();
    // Cuts the file to its first `size` bytes (or lengthens it with zeros). E_UNEXPECTED when
    // not open, E_INVALIDARG beyond the largest size, else HRESULT_FROM_WIN32 of its error.
    HRESULT Truncate(std::uint64_t size);
    // Whether the path the file was created at still names it. Writes to a file whose folder or
    // name was removed succeed and reach nobody: the file goes when it is closed. S_OK while it
    // is there, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) once its folder is gone,
    // ERROR_FILE_NOT_FOUND once its name is gone or names another file.
    HRESULT CheckStillAtPath() const;
    // Closes the file; later writes answer E_UNEXPECTED.
    void Close() { m_file.Reset(); }

private:
    bool FolderOfPathExists() const;

    kernel::UniqueFd m_file;
    std::string m_native;  // where it was created
};

}  // namespace haldor::files
