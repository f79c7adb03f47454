// Which files the file seam reads and replaces: regular files only. A folder, FIFO, socket or
// device at a path where the program expects a file would block it, feed it without end, or be
// replaced by a file; each is refused instead.
#pragma once

#include <sys/stat.h>

#include "platform/base/hresult.h"

namespace haldor::files {

// S_OK for a regular file; HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) for a folder, as opening a
// folder as a file is refused on the platform the model was written for; ERROR_BAD_FILE_TYPE
// for anything else.
HRESULT CheckRegularFile(const struct stat& status);

}  // namespace haldor::files
