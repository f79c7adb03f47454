// Moving a file to where it belongs without ever replacing what is there.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::files {

// Renames `from` to `to` (file-system paths) unless something is at `to`. A file system that
// cannot rename without replacing gets a new link and loses the old one, which never replaces
// either. False with errno set otherwise (EEXIST when `to` is taken, EXDEV across file systems).
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

// Moves the file at the file-system path `from` to the model path `to`, copying it when the two
// lie on different file systems (the copy is synced before the original goes). S_OK;
// HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) when something is at `to`; a path failure of
// FileSystemPath or the failing call's error otherwise, with nothing left at `to`.
HRESULT MoveFileTo(const std::string& from, std::u16string_view to);

}  // namespace haldor::files
