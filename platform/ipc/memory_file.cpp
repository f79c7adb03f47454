#include "platform/ipc/memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/errno_mapping.h"

namespace haldor::ipc {
namespace {

constexpr int kContentSeals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;

HRESULT LastError() {
    return kernel::HresultFromErrno(errno);
}

}  // namespace

HRESULT MakeSealedMemoryFile(std::span<const BYTE> bytes, kernel::UniqueFd& file,
                             const char* name) {
    file.Reset();
    kernel::UniqueFd made(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!made.valid()) {
        return LastError();
    }
    if (::ftruncate(made.get(), static_cast<off_t>(bytes.size())) != 0) {
        return LastError();
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::pwrite(made.get(), bytes.data() + written, bytes.size() - written,
                                      static_cast<off_t>(written));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return step < 0 ? LastError() : E_FAIL;
        }
        written += static_cast<std::size_t>(step);
    }
    if (::fcntl(made.get(), F_ADD_SEALS, kContentSeals | F_SEAL_SEAL) != 0) {
        return LastError();
    }
    file = std::move(made);
    return S_OK;
}

HRESULT ReadSealedMemoryFile(int descriptor, std::size_t maximumSize, std::vector<BYTE>& bytes) {
    bytes.clear();
    const int seals = ::fcntl(descriptor, F_GET_SEALS);
    if (seals < 0 || (seals & (F_SEAL_WRITE | F_SEAL_SHRINK)) != (F_SEAL_WRITE | F_SEAL_SHRINK)) {
        return E_INVALIDARG;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return LastError();
    }
    if (!S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<unsigned long long>(status.st_size) > maximumSize) {
        return E_INVALIDARG;
    }
    // The size cannot shrink (sealed), so reading it whole always ends; growth after the check is
    // ignored: only the size that was checked is read.
    std::vector<BYTE> content(static_cast<std::size_t>(status.st_size));
    std::size_t read = 0;
    while (read < content.size()) {
        const ssize_t step = ::pread(descriptor, content.data() + read, content.size() - read,
                                     static_cast<off_t>(read));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return step < 0 ? LastError() : E_FAIL;
        }
        read += static_cast<std::size_t>(step);
    }
    bytes = std::move(content);
    return S_OK;
}

}  // namespace haldor::ipc
