#include "platform/files/file_random_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/files/file_read.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {

HRESULT RandomReadFile::Open(std::u16string_view path) {
    return OpenRegularFileForReading(path, &m_file);
}

std::uint64_t RandomReadFile::Size() const {
    struct stat status {};
    if (!m_file.valid() || fstat(m_file.get(), &status) != 0 || status.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

HRESULT RandomReadFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                               std::size_t* read) const {
    *read = 0;
    if (!m_file.valid()) {
        return E_UNEXPECTED;
    }
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        return S_OK;  // beyond any file's end
    }
    for (;;) {
        const ssize_t got = pread(m_file.get(), buffer, size, static_cast<off_t>(offset));
        if (got >= 0) {
            *read = static_cast<std::size_t>(got);
            return S_OK;
        }
        if (errno != EINTR) {
            return kernel::HresultFromErrno(errno);
        }
    }
}

}  // namespace haldor::files
