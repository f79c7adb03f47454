// Files loaded as data modules (LoadLibraryExW with the data-file flags): only their resources
// would be read and none of their code runs. Library files of this system carry no resource
// sections, so such a module holds no resources (platform/picture/resources.h answers
// ERROR_RESOURCE_DATA_NOT_FOUND for it); loading one checks that the file is there and gives a
// handle of its own that FreeLibrary undoes.
#pragma once

#include "platform/base/types.h"

namespace haldor::module {

// A new handle for the regular file at `path`, no larger than a library may be
// (kMaxLibraryFileBytes); null with ERROR_MOD_NOT_FOUND when the path names no regular file,
// ERROR_FILE_TOO_LARGE for a larger one, ERROR_INVALID_PARAMETER for null.
HMODULE LoadDataFileModule(const WCHAR* path);
// Releases a handle LoadDataFileModule gave; false for any other handle.
bool FreeDataFileModule(HMODULE module);

}  // namespace haldor::module
