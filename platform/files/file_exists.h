// Whether a model path names a file that is there.
#pragma once

#include <string_view>

namespace haldor::files {

// True when `path` names an existing entry that is not a folder; false for paths that name
// nothing on this machine (see FileSystemPath).
bool FileExists(std::u16string_view path);
// True when anything is at `path`: a file, a folder, or a link, whether it leads anywhere or not.
// A name a new file must not take. False for paths that name nothing on this machine.
bool PathIsTaken(std::u16string_view path);

}  // namespace haldor::files
