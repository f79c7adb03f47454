// Setting a file aside through the file seam: a file the program cannot read (one that does not
// parse) is kept under another name beside it before a new file takes its name, so that a save
// never destroys what its user may still want back.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::files {

// Renames what is at the model path `path` (a link is renamed itself) to
// "<path>.bad-YYYYMMDD-HHMMSS" after the local time, or to that name with "-2", "-3", ... when
// it is taken; no file is ever replaced. S_OK with the new model path in *aside;
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when nothing is there, ERROR_ALREADY_EXISTS when
// every name tried is taken, a path failure of FileSystemPath, or the rename's error.
HRESULT SetFileAside(std::u16string_view path, std::u16string* aside);

}  // namespace haldor::files
