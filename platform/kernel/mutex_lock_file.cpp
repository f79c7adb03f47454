#include "platform/kernel/mutex_lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/hresult.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/file_identity.h"
#include "platform/kernel/runtime_folder.h"

namespace haldor::kernel {
namespace {

constexpr off_t kOpenByte = 0;
constexpr off_t kOwnedByte = 1;
// Each retry means the last holder of the name closed it meanwhile; a bound keeps a flood of
// them from holding this open for ever.
constexpr int kMaxOpenAttempts = 64;

bool LockByte(int fd, off_t byte, short type, bool wait) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    int result;
    do {
        result = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

std::optional<MutexLockFile> MutexLockFile::Open(std::u16string_view name, bool* existedElsewhere) {
    RuntimeFolder folder;
    if (const DWORD error = RuntimeFolder::Open(&folder); error != ERROR_SUCCESS) {
        SetLastError(error);
        return std::nullopt;
    }
    const std::string fileName = ObjectFileName("mutex", name);
    for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
        UniqueFd fd(
            openat(folder.fd(), fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.valid()) {
            SetLastError(Win32ErrorFromErrno(errno));
            return std::nullopt;
        }
        struct stat st {};
        if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return std::nullopt;
        }
        // Alone when byte 0 can be write-locked; the lock then turns into a read lock in one
        // step (a record lock changes type atomically), so two creators never both see "alone".
        if (LockByte(fd.get(), kOpenByte, F_WRLCK, false)) {
            *existedElsewhere = false;
            LockByte(fd.get(), kOpenByte, F_RDLCK, false);
            // Waits only while another creator, or the last closer, holds byte 0 for one step.
        } else if (!LockByte(fd.get(), kOpenByte, F_RDLCK, true)) {
            SetLastError(Win32ErrorFromErrno(errno));
            return std::nullopt;
        } else {
            *existedElsewhere = true;
        }
        if (NameStillNamesOpenFile(folder.fd(), fileName.c_str(), fd.get())) {
            return MutexLockFile(std::move(folder), fileName, std::move(fd));
        }
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
}

MutexLockFile::~MutexLockFile() {
    // Byte 0 can be write-locked only when no other open of the file holds it: this is the
    // last. The file goes while the lock keeps every new opener waiting.
    if (fd_.valid() && LockByte(fd_.get(), kOpenByte, F_WRLCK, false) &&
        NameStillNamesOpenFile(folder_.fd(), fileName_.c_str(), fd_.get())) {
        unlinkat(folder_.fd(), fileName_.c_str(), 0);
    }
}

bool MutexLockFile::TryOwn(bool* abandoned) {
    if (!LockByte(fd_.get(), kOwnedByte, F_WRLCK, false)) {
        return false;
    }
    char mark = 0;
    *abandoned = pread(fd_.get(), &mark, 1, 0) == 1 && mark == 1;
    mark = 1;
    [[maybe_unused]] ssize_t n = pwrite(fd_.get(), &mark, 1, 0);
    return true;
}

void MutexLockFile::Disown(bool abandoned) {
    char mark = abandoned ? 1 : 0;
    [[maybe_unused]] ssize_t n = pwrite(fd_.get(), &mark, 1, 0);
    LockByte(fd_.get(), kOwnedByte, F_UNLCK, false);
}

}  // namespace haldor::kernel
