// Opening a library file for loading. Whoever may write a library decides what code the program
// runs, so only files that the program's user (or the system) alone can change are opened.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/crypto/signer_check.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::module {

// Libraries larger than this are refused unread, as the signer check refuses them.
inline constexpr std::size_t kMaxLibraryFileBytes = crypto::kMaxSignedLibraryBytes;

// A library file opened for loading: its bytes, copied once into sealed memory that nobody can
// change any more, and the identity of the file they came from. The file stays open with them:
// a file system gives a deleted file's identity to a new file once nothing holds the old one,
// and a new file must not pass for a library that is still loaded.
struct OpenedLibraryFile {
    dev_t device = 0;
    ino_t inode = 0;
    kernel::UniqueFd file;
    kernel::UniqueFd bytes;
};

// Opens the library file `name` and copies its bytes: the copy is what the signature check reads
// and the loader maps, so the bytes checked are the bytes run, even if the file's owner rewrites
// the file in between.
// - Only absolute paths name library files; the working folder is no place to take code from.
// - A name ending in ".dll" (any letter case) is looked for with ".so" in its place, in the same
//   folder, since the program's library names keep the suffix of the platform it was written for.
// - Refused with ERROR_ACCESS_DENIED when the file or its folder is not protected as
//   protected_files.h says: a symbolic link, writable by the group or others, or owned by
//   someone other than the user or the system.
// ERROR_SUCCESS; ERROR_MOD_NOT_FOUND for a relative or empty name and when there is no such file
// or folder; the path failures of the file seam (ERROR_PATH_NOT_FOUND for a drive form, ...);
// its refusals of what is no regular file; ERROR_FILE_TOO_LARGE above kMaxLibraryFileBytes; the
// system's failure to read or copy the file.
DWORD OpenLibraryFile(std::u16string_view name, OpenedLibraryFile* library);

// Opens the library file `name`, found as OpenLibraryFile finds it, only to read its bytes (its
// version): nothing of it runs, so whoever may write it does not matter. The open does not wait.
// ERROR_SUCCESS; the failures of OpenLibraryFile other than the refusals of unprotected files.
DWORD OpenLibraryFileForReading(std::u16string_view name, kernel::UniqueFd* file);

}  // namespace haldor::module
