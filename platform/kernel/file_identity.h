// Whether a name in a folder still names the file a descriptor has open: files that are removed
// while others hold them open (lock files) are told apart from the new file of the same name.
// Internal to the platform.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

namespace haldor::kernel {

// True when `name` in the folder `folder` (a descriptor) is the file `fd` has open; false when
// the name names another file, nothing, or cannot be looked at.
inline bool NameStillNamesOpenFile(int folder, const char* name, int fd) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace haldor::kernel
