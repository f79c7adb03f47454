// Log files: opened to add to their end, made when missing.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

// Opens the model path `path` for writing at its end, creating the file (mode 0600) when it does
// not exist; an existing file keeps its mode. The open does not wait, follows no link at the path
// itself, and only a regular file is kept, so a FIFO, device or link at the path cannot block,
// swallow or redirect the writes. S_OK with `file` holding the descriptor; otherwise `file` is
// empty and the result is a path failure of FileSystemPath, HRESULT_FROM_WIN32 of the open's error
// (ERROR_PATH_NOT_FOUND for a missing folder, ERROR_ACCESS_DENIED, also for a link at the path,
// ...) or the refusal of CheckRegularFile.
HRESULT OpenFileForAppending(std::u16string_view path, kernel::UniqueFd* file);

// Adds `count` bytes at the end of the file, retrying short writes. False on a write error
// (a full disk, a closed descriptor); what was written before stays.
bool AppendToFile(const kernel::UniqueFd& file, const void* bytes, std::size_t count);

}  // namespace haldor::files
