// Reading files through the file seam. Paths are model paths ('\' or '/', see native_path.h);
// only regular files are read, and whole-file reads take a size cap, so a path that names a
// FIFO, a device or an endless file cannot block the program or exhaust its memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/files/read_bytes.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

// Opens the file for reading. The open does not wait (a FIFO without a writer would hold it for
// ever), and the kind of file is checked on the opened descriptor, so nothing can be swapped in
// between the check and the read. S_OK with `file` holding the descriptor; otherwise `file` is
// empty and the result is a path failure of FileSystemPath, HRESULT_FROM_WIN32 of the open's
// error (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ...), or the refusal of
// CheckRegularFile.
HRESULT OpenRegularFileForReading(std::u16string_view path, kernel::UniqueFd* file);

// Reads the whole regular file into `bytes`. A file that reports more than `maxBytes` is refused
// before any byte is read, and one that holds more than it says (a growing file, a kernel file
// of size 0) stops being read at `maxBytes` + 1: HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) either
// way. The failures of OpenRegularFileForReading, HRESULT_FROM_WIN32 of a read error, and
// E_OUTOFMEMORY. On failure `bytes` is empty; its capacity is kept.
HRESULT ReadWholeFile(std::u16string_view path, std::size_t maxBytes, std::string* bytes);
HRESULT ReadWholeFile(std::u16string_view path, std::size_t maxBytes, std::vector<BYTE>* bytes);
HRESULT ReadWholeFile(std::u16string_view path, std::size_t maxBytes, ReadBytes* bytes);

// Reads the first bytes of the regular file, at most `maxBytes` of them (fewer when it is
// shorter): for readers of headers, whatever the file's size. The failures of
// OpenRegularFileForReading, HRESULT_FROM_WIN32 of a read error, and E_OUTOFMEMORY; on failure
// `bytes` is empty.
HRESULT ReadFileHead(std::u16string_view path, std::size_t maxBytes, std::vector<BYTE>* bytes);

// ReadWholeFile of a file already open for reading, from where its position stands (its start
// when freshly opened), with the same cap and failures.
HRESULT ReadWholeOpenFile(const kernel::UniqueFd& file, std::size_t maxBytes, std::string* bytes);
HRESULT ReadWholeOpenFile(const kernel::UniqueFd& file, std::size_t maxBytes,
                          std::vector<BYTE>* bytes);

}  // namespace haldor::files
