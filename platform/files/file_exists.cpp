#include "platform/files/file_exists.h"

#include <sys/stat.h>

#include <string>

#include "platform/files/native_path.h"

namespace haldor::files {

bool FileExists(std::u16string_view path) {
    std::string native;
    if (FAILED(FileSystemPath(path, &native))) {
        return false;
    }
    struct stat status {};
    return stat(native.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace haldor::files
