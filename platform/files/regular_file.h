// Which files the file seam reads and replaces: regular files only. A folder, FIFO, socket or
// device at a path where the program expects a file would block it, feed it without end, or be
// replaced by a file; each is refused instead.
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

// S_OK for a regular file; HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) for a folder, as opening a
// folder as a file is refused on the platform the model was written for; ERROR_BAD_FILE_TYPE
// for anything else.
HRESULT CheckRegularFile(const struct stat& status);

// Opens the model path `path` for writing with the extra open flags `flags` (O_APPEND, ...),
// creating the file (mode 0600) when it does not exist; an existing file keeps its mode. The open
// does not wait, follows no link at the path itself, and only a regular file is kept, so a FIFO,
// device or link at the path cannot block, swallow or redirect the writes. S_OK with `file`
// holding the descriptor; otherwise `file` is empty and the result is a path failure of
// FileSystemPath, HRESULT_FROM_WIN32 of the open's error (ERROR_PATH_NOT_FOUND for a missing
// folder, ERROR_ACCESS_DENIED, also for a link at the path, ...) or the refusal of
// CheckRegularFile.
HRESULT OpenRegularFileForWriting(std::u16string_view path, int flags, kernel::UniqueFd* file);

}  // namespace haldor::files
