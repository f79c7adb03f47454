// Opening files and folders whose contents decide what code the program runs or trusts (library
// files, the signers it trusts). Whoever may change such a file decides that code, so only files
// that the program's user or the system alone can change are opened:
// - the folder or file is taken as named: a symbolic link at its last component is refused, as
//   the check would otherwise be made on something other than what the name shows;
// - it is owned by the user the program runs as, or by the system (root);
// - neither the group nor others may write it.
// A file is opened inside the folder that was checked, on that folder's descriptor, so neither
// can be swapped for another between the check and the open.
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

// Opens the folder at the file-system path `path`, for opening files in it. ERROR_SUCCESS;
// ERROR_ACCESS_DENIED when it is a symbolic link or others may change it; ERROR_PATH_NOT_FOUND
// when it is no folder; the open's error otherwise (ERROR_FILE_NOT_FOUND, ...).
DWORD OpenProtectedFolder(const std::string& path, kernel::UniqueFd* folder);

// Calls `visit` with the name of each entry of `folder`, opened by OpenProtectedFolder, "." and
// ".." left out. What was checked is what is listed. ERROR_SUCCESS or the open's error.
DWORD ForEachProtectedFolderEntry(const kernel::UniqueFd& folder,
                                  const std::function<void(const std::string& name)>& visit);

// Opens the regular file `name` (one component) in `folder`, opened by OpenProtectedFolder, for
// reading. The open does not wait, so a FIFO cannot hold the program. ERROR_SUCCESS;
// ERROR_ACCESS_DENIED when it is a symbolic link or others may change it; the refusals of
// CheckRegularFile for what is no regular file; the open's error otherwise.
DWORD OpenProtectedFile(const kernel::UniqueFd& folder, const std::string& name,
                        kernel::UniqueFd* file);

}  // namespace haldor::files
