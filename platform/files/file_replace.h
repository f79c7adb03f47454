// Writing files through the file seam: a file is replaced whole or not at all, and the new
// content is on the disk before the call returns, so neither a crash nor a power loss leaves half
// a file where the old one was.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::files {

// Replaces the file at the model path `path` ('\' or '/', see native_path.h) by `bytes`:
// - the bytes go to a temporary file beside it, which takes the old file's permission bits, or
//   0600 for a new file (owner and group are not carried over);
// - the temporary file is synced, renamed over the file, and the folder is synced so the rename
//   itself lasts;
// - a symbolic link at the path is followed to the file it names, which is the one replaced;
//   the link stays a link.
// One temporary name serves each file, and saves of one file wait for each other on it: a save
// cut short (a killed process) leaves at most that one stale file, which the next save takes
// over. Readers see the old content or the new, never a part.
//
// S_OK; a path failure of FileSystemPath; HRESULT_FROM_WIN32 of the failing call's error
// (ERROR_ACCESS_DENIED for a folder the user may not write, ERROR_PATH_NOT_FOUND for a missing
// folder, ERROR_DISK_FULL, ...); ERROR_ACCESS_DENIED or ERROR_BAD_FILE_TYPE when the path names
// something other than a regular file; ERROR_CANT_RESOLVE_FILENAME for a circle of links;
// ERROR_INVALID_NAME for a path that ends in a separator. On failure before the rename the old
// file is untouched. A failure to sync the folder is reported although the new content is in
// place, since it may not last.
HRESULT ReplaceFileDurably(std::u16string_view path, std::string_view bytes);

}  // namespace haldor::files
