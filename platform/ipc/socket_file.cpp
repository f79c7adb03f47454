#include "platform/ipc/socket_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/hresult.h"
#include "platform/kernel/file_identity.h"

namespace haldor::ipc {
namespace {

// Each retry means a server of the name stopped meanwhile; a bound keeps a flood of them from
// holding this start for ever.
constexpr int kMaxLockAttempts = 64;

flock LockByte(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return lock;
}

// Opens the name's lock file without waiting: something other than a regular file there (a FIFO
// nobody writes would hold a plain open for ever) is refused once it is open.
kernel::UniqueFd OpenLockFile(const PipeFiles& files, int access) {
    kernel::UniqueFd fd(openat(files.folder.fd(), files.lockName.c_str(),
                               access | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {};
    if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid()) {
        return kernel::UniqueFd();
    }
    return fd;
}

// Opens the name's lock file and write-locks it for this open; fails while another process
// serves the name. A server that stops removes the lock file while it still holds it, so a lock
// won on a file that is no longer at the name proves nothing: the name is looked up again.
DWORD LockName(const PipeFiles& files, kernel::UniqueFd* lock) {
    for (int attempt = 0; attempt < kMaxLockAttempts; ++attempt) {
        kernel::UniqueFd fd = OpenLockFile(files, O_RDWR | O_CREAT);
        if (!fd.valid()) {
            return ERROR_ACCESS_DENIED;
        }
        flock byte = LockByte(F_WRLCK);
        if (fcntl(fd.get(), F_OFD_SETLK, &byte) != 0) {
            return ERROR_ACCESS_DENIED;  // another live process serves the name
        }
        if (kernel::NameStillNamesOpenFile(files.folder.fd(), files.lockName.c_str(), fd.get())) {
            *lock = std::move(fd);
            return ERROR_SUCCESS;
        }
    }
    return ERROR_ACCESS_DENIED;
}

// True when the name's socket takes connections.
bool SomeoneListens(const PipeFiles& files, int socketType) {
    kernel::UniqueFd probe(socket(AF_UNIX, socketType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const sockaddr_un address = files.SocketAddress();
    return probe.valid() && (connect(probe.get(), reinterpret_cast<const sockaddr*>(&address),
                                     sizeof address) == 0 ||
                             errno == EAGAIN);
}

DWORD BindListener(const PipeFiles& files, int socketType, BoundSocketFile* bound) {
    kernel::UniqueFd fd(socket(AF_UNIX, socketType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const int folder = files.folder.fd();
    const char* name = files.socketName.c_str();
    const sockaddr_un address = files.SocketAddress();
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    if (bind(fd.get(), generic, sizeof address) != 0) {
        if (errno != EADDRINUSE || SomeoneListens(files, socketType) ||
            (unlinkat(folder, name, 0) != 0 && errno != ENOENT) ||
            bind(fd.get(), generic, sizeof address) != 0) {
            return ERROR_ACCESS_DENIED;
        }
    }
    struct stat st {};
    // The folder already keeps other users out; 0600 keeps the socket so on its own as well.
    if (fchmodat(folder, name, 0600, 0) != 0 ||
        fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || listen(fd.get(), SOMAXCONN) != 0) {
        unlinkat(folder, name, 0);
        return ERROR_ACCESS_DENIED;
    }
    bound->device = st.st_dev;
    bound->inode = st.st_ino;
    bound->socket = std::move(fd);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD BindSocketFile(const PipeFiles& files, int socketType, BoundSocketFile* bound) {
    BoundSocketFile made;
    DWORD error = LockName(files, &made.lock);
    if (error == ERROR_SUCCESS) {
        error = BindListener(files, socketType, &made);
    }
    if (error == ERROR_SUCCESS) {
        *bound = std::move(made);
    }
    return error;
}

void RemoveSocketFile(const PipeFiles& files, const BoundSocketFile& bound) {
    struct stat st {};
    if (fstatat(files.folder.fd(), files.socketName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == bound.device && st.st_ino == bound.inode) {
        unlinkat(files.folder.fd(), files.socketName.c_str(), 0);
    }
    // The lock file goes too, while it is still held, so that names served once do not pile up
    // in the runtime folder; a server starting meanwhile finds its lock on a removed file and
    // looks again.
    if (bound.lock.valid() && kernel::NameStillNamesOpenFile(
                                  files.folder.fd(), files.lockName.c_str(), bound.lock.get())) {
        unlinkat(files.folder.fd(), files.lockName.c_str(), 0);
    }
}

bool IsSocketFileServed(const PipeFiles& files) {
    const kernel::UniqueFd fd = OpenLockFile(files, O_RDONLY);
    flock byte = LockByte(F_WRLCK);
    return fd.valid() && fcntl(fd.get(), F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK;
}

}  // namespace haldor::ipc
