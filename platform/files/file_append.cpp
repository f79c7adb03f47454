#include "platform/files/file_append.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/regular_file.h"

namespace haldor::files {

HRESULT OpenFileForAppending(std::u16string_view path, kernel::UniqueFd* file) {
    return OpenRegularFileForWriting(path, O_APPEND, file);
}

bool AppendToFile(const kernel::UniqueFd& file, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(file.get(), next, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace haldor::files
