// Whether a model path names a file, or a folder, that is there.
#pragma once

#include <string_view>

namespace haldor::files {

// True when `path` names an existing entry that is not a folder; false for paths that name
// nothing on this machine (see FileSystemPath).
bool FileExists(std::u16string_view path);

// True when `path` names an existing folder.
bool FolderExists(std::u16string_view path);

}  // namespace haldor::files
