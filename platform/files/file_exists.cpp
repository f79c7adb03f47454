#include "platform/files/file_exists.h"

#include <sys/stat.h>

#include <string>

#include "platform/files/native_path.h"

namespace haldor::files {

namespace {

// The kind of entry `path` names: S_IFREG, S_IFDIR, ...; 0 for nothing.
mode_t EntryKind(std::u16string_view path) {
    std::string native;
    if (FAILED(FileSystemPath(path, &native))) {
        return 0;
    }
    struct stat status {};
    return stat(native.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

}  // namespace

bool FileExists(std::u16string_view path) {
    const mode_t kind = EntryKind(path);
    return kind != 0 && kind != S_IFDIR;
}

bool FolderExists(std::u16string_view path) {
    return EntryKind(path) == S_IFDIR;
}

}  // namespace haldor::files
