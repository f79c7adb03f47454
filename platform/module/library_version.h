// The version text of a library file, read from the file without loading it: no code of the
// library runs and no signature is needed, as for a library opened only to read its resources.
// The text is the note library_version_note.h describes.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/module/library_version_note.h"

namespace haldor::module {

// Version texts longer than this are refused, as are files with more program headers than an
// ELF file can name: sizes come from the file, and the work stays bounded.
inline constexpr std::size_t kMaxLibraryVersionBytes = 256;

// The version of the library file `name`, found as the loader finds it ("/x/plugin.dll" is read
// from "/x/plugin.so"; library_file_open.h). ERROR_SUCCESS with the text in `version` (UTF-8 in
// the file; a NUL ends it early); otherwise `version` is unchanged and the result is
// ERROR_MOD_NOT_FOUND for a name that leads to no file and for a file without a version note
// (both are "load error 126" to the program's callers), another open failure
// (ERROR_PATH_NOT_FOUND for a drive form, ERROR_ACCESS_DENIED, ...), or ERROR_BAD_EXE_FORMAT for a
// file that is not a 64-bit little-endian ELF file or whose headers point outside it.
DWORD ReadLibraryVersion(const std::u16string& name, std::u16string* version);

}  // namespace haldor::module
