// Paths as the file system resolves them: every link followed and every "." and ".." taken away,
// so that whether one path lies inside another can be told from their texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"

namespace haldor::files {

// The resolved form ('/' separated, absolute, without a trailing '/') of an existing folder.
// HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) for a path that names nothing or no folder, and the
// failures of FileSystemPath.
HRESULT ResolveFolderPath(std::u16string_view path, std::u16string* resolved);

// Where the symbolic link at `path` leads, as its target is written, made absolute against the
// link's folder when it is relative; it need not exist. E_FAIL when nothing or no link is at the
// path, and the failures of FileSystemPath.
HRESULT ReadLinkTarget(std::u16string_view path, std::u16string* target);
// Whether anything is at `path`: a file, a folder, a link (even one that leads nowhere), or
// another entry. False for paths that name nothing on this machine.
bool PathEntryExists(std::u16string_view path);

// Whether the entry at `path` is a symbolic link (one that leads nowhere included). False for
// paths that name nothing on this machine.
bool IsSymbolicLink(std::u16string_view path);

}  // namespace haldor::files
