#include "platform/files/file_write.h"

#include <unistd.h>

#include <cerrno>

#include "platform/files/file_append.h"
#include "platform/files/regular_file.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {

HRESULT WriteFileInPlace(std::u16string_view path, std::string_view bytes) {
    kernel::UniqueFd file;
    if (const HRESULT hr = OpenRegularFileForWriting(path, 0, &file); FAILED(hr)) {
        return hr;
    }
    // Truncated only once the open showed a regular file of ours.
    if (ftruncate(file.get(), 0) != 0 || !AppendToFile(file, bytes.data(), bytes.size())) {
        return kernel::HresultFromErrno(errno);
    }
    return S_OK;
}

}  // namespace haldor::files
