// Writing scratch files through the file seam: in place, with no temporary file and no sync, so
// a write costs one open and one write call. A crash may leave part of the file; files the
// program keeps are replaced with ReplaceFileDurably (file_replace.h) instead.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::files {

// Makes the file at the model path `path` hold exactly `bytes`, creating it (mode 0600) when
// missing. Opened as OpenRegularFileForWriting does (regular_file.h): no link at the path is
// followed and only a regular file is written. S_OK, a failure of that open, or
// HRESULT_FROM_WIN32 of the failing write (ERROR_DISK_FULL, ...).
HRESULT WriteFileInPlace(std::u16string_view path, std::string_view bytes);

}  // namespace haldor::files
