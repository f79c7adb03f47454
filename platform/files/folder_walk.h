// What a dropped or listed path is, and the names a folder holds, for walks over folders that
// must visit each folder once and never follow a link out of the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"

namespace haldor::files {

enum class PathKind {
    kMissing,       // nothing there (or a link whose target is gone)
    kFile,          // anything that is no folder, also through a link
    kFolder,        // a folder itself
    kLinkToFolder,  // a link whose target is a folder
};

// A folder as the file system knows it, whatever path reached it.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator<(const FolderIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// What `path` (a model path, see native_path.h) names; `identity` (may be null) receives the
// folder's identity for kFolder.
PathKind InspectPath(std::u16string_view path, FolderIdentity* identity);

// The names of the folder's entries in the order the file system lists them, "." and ".." left
// out, at most `limit` of them. E_FAIL (or the path's failure) when the folder cannot be read.
HRESULT ListFolderNames(std::u16string_view path, std::size_t limit,
                        std::vector<std::u16string>* names);

}  // namespace haldor::files
