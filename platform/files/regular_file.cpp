#include "platform/files/regular_file.h"

namespace haldor::files {

HRESULT CheckRegularFile(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return S_OK;
    }
    return HRESULT_FROM_WIN32(S_ISDIR(status.st_mode) ? ERROR_ACCESS_DENIED : ERROR_BAD_FILE_TYPE);
}

}  // namespace haldor::files
