// Library files mapped into the program with the dynamic loader, and the handles they have.
//
// A library is loaded through its open descriptor ("/proc/self/fd/N"), so the file mapped is the
// file that was opened and checked, even if another file has since taken its name. The loader
// remembers every name an object was loaded by and answers a later load of the same name with
// that object; "/proc/self/fd/N" must therefore never stand for another file while an object
// known by it may still be in memory. So the descriptor of each loaded file is kept open, one per
// file, and every load of that file goes through it; it is closed only once the loader holds no
// object of that file any more. One file gives one handle.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/unique_fd.h"
#include "platform/module/modules.h"

namespace haldor::module {

// Loads the library open at `file` (library_file_open.h), resolving all its symbols now and
// keeping them to itself, and counts the load. Null with ERROR_BAD_EXE_FORMAT when the loader
// refuses the file (no library, missing dependencies, unresolved symbols).
HMODULE LoadLibraryFile(kernel::UniqueFd file);

// Whether the handle is that of a loaded library file.
bool IsLoadedLibraryFile(HMODULE module);

// The exported function of a loaded library file, or null with ERROR_PROC_NOT_FOUND; functions
// of the libraries it depends on are not its exports.
FARPROC LibraryFileProcAddress(HMODULE module, const char* procName);

// Undoes one load. False when the handle is no loaded library file's.
bool FreeLibraryFile(HMODULE module);

}  // namespace haldor::module
