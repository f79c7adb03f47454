// Library files mapped into the program with the dynamic loader, and the handles they have.
//
// A library is loaded from the sealed copy of its bytes that OpenLibraryFile made
// ("/proc/self/fd/N" of the copy), so what runs is what was checked, even if the file has since
// been rewritten or another file has taken its name. The loader remembers every name an object
// was loaded by and answers a later load of the same name with that object; "/proc/self/fd/N"
// must therefore never stand for other bytes while an object known by it may still be in memory.
// So the copy of each loaded file is kept open, one per file, and every load of that file goes
// through it; it is closed only once the loader holds no object of that file any more. One file
// gives one handle; a file whose bytes changed while it is loaded is refused, as the loaded
// object could not be told apart from the new bytes.
//
// Loading and unloading run a library's constructors and destructors, which may load or free
// other libraries through this layer, from this thread or another; the table's lock is never
// held while the loader works.
#pragma once

#include "platform/base/types.h"
#include "platform/module/library_file_open.h"
#include "platform/module/modules.h"

namespace haldor::module {

// Loads the library file (library_file_open.h), resolving all its symbols now and keeping them to
// itself, and counts the load. Null on failure with the last error: ERROR_BAD_EXE_FORMAT when
// the loader refuses the file (no library, missing dependencies, unresolved symbols);
// ERROR_SHARING_VIOLATION when the file is loaded and its bytes have changed since.
HMODULE LoadLibraryFile(OpenedLibraryFile library);

// Whether the handle is that of a loaded library file.
bool IsLoadedLibraryFile(HMODULE module);

// The exported function of a loaded library file, or null with ERROR_PROC_NOT_FOUND; functions
// of the libraries it depends on are not its exports.
FARPROC LibraryFileProcAddress(HMODULE module, const char* procName);

// Undoes one load. False when the handle is no loaded library file's.
bool FreeLibraryFile(HMODULE module);

}  // namespace haldor::module
