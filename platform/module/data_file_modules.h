// Files loaded as data modules (LoadLibraryExW with the data-file flags): only their resources
// are read and none of their code runs. A library file of this system carries its resources as
// notes of its ELF file, one note a resource (owner "Haldor", type 2; the descriptor is the
// resource's numbered type and name, two little-endian words, then its bytes); a file without
// such notes, or no ELF file at all, loads as a module without resources. A cursor resource is
// the cursor's hot spot (two words, x and y) and its picture (PNG or BMP); LoadCursorW finds the
// module's cursors by their names. Loading gives a handle of its own that FreeLibrary undoes,
// taking the module's resources and cursors with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

namespace haldor::module {

inline constexpr char kModuleResourceNoteOwner[] = "Haldor";
inline constexpr std::uint32_t kModuleResourceNoteType = 2;
// The resource notes read from one file, all together.
inline constexpr std::size_t kMaxModuleResourceBytes = 4 * 1024 * 1024;

// A new handle for the regular file at `path`, no larger than a library may be
// (kMaxLibraryFileBytes), with its resources; null with ERROR_MOD_NOT_FOUND when the path names
// no regular file, ERROR_FILE_TOO_LARGE for a larger one, ERROR_INVALID_PARAMETER for null.
HMODULE LoadDataFileModule(const WCHAR* path);
// Releases a handle LoadDataFileModule gave; false for any other handle.
bool FreeDataFileModule(HMODULE module);

}  // namespace haldor::module
