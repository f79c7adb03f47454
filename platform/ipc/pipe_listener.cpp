#include "platform/ipc/pipe_listener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/hresult.h"

namespace haldor::ipc {
namespace {

// The table's lock; the create-or-share decision and the removal of a listener are made under
// it, so a name is never half served.
std::mutex& TableMutex() {
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

std::map<std::string, std::unique_ptr<PipeListener>>& Listeners() {
    static auto* const listeners = new std::map<std::string, std::unique_ptr<PipeListener>>;
    return *listeners;
}

std::map<std::string, ipc_testing::RecordedPipeAccess>& AccessRecords() {
    static auto* const records = new std::map<std::string, ipc_testing::RecordedPipeAccess>;
    return *records;
}

flock LockByte(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return lock;
}

// Opens the name's lock file and write-locks it for this open; fails while another process
// serves the name.
DWORD LockName(const PipeFiles& files, kernel::UniqueFd* lock) {
    kernel::UniqueFd fd(openat(files.folder.fd(), files.lockName.c_str(),
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {};
    if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid()) {
        return ERROR_ACCESS_DENIED;
    }
    flock byte = LockByte(F_WRLCK);
    if (fcntl(fd.get(), F_OFD_SETLK, &byte) != 0) {
        return ERROR_ACCESS_DENIED;  // another live process serves the name
    }
    *lock = std::move(fd);
    return ERROR_SUCCESS;
}

// True when the name's socket takes connections.
bool SomeoneListens(const PipeFiles& files) {
    kernel::UniqueFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const sockaddr_un address = files.SocketAddress();
    return probe.valid() && (connect(probe.get(), reinterpret_cast<const sockaddr*>(&address),
                                     sizeof address) == 0 ||
                             errno == EAGAIN);
}

// Binds and listens at the name's socket. A socket file left there is replaced only once a
// connection to it failed, which proves its server is gone.
DWORD BindListener(const PipeFiles& files, kernel::UniqueFd* listener, dev_t* device,
                   ino_t* inode) {
    kernel::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const int folder = files.folder.fd();
    const char* name = files.socketName.c_str();
    const sockaddr_un address = files.SocketAddress();
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    if (bind(fd.get(), generic, sizeof address) != 0) {
        if (errno != EADDRINUSE || SomeoneListens(files) ||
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
    *device = st.st_dev;
    *inode = st.st_ino;
    *listener = std::move(fd);
    return ERROR_SUCCESS;
}

}  // namespace

PipeListenerTable& PipeListenerTable::Get() {
    static PipeListenerTable table;
    return table;
}

PipeListener* PipeListenerTable::Acquire(const PipeFiles& files, DWORD* error) {
    std::lock_guard lock(TableMutex());
    const std::string key = files.SocketPath();
    auto& listener = Listeners()[key];
    if (listener == nullptr) {
        auto created = std::make_unique<PipeListener>();
        created->files_ = files;
        *error = LockName(files, &created->lock_);
        if (*error == ERROR_SUCCESS) {
            *error = BindListener(files, &created->socket_, &created->device_, &created->inode_);
        }
        if (*error != ERROR_SUCCESS) {
            Listeners().erase(key);
            return nullptr;
        }
        listener = std::move(created);
    }
    ++listener->instances_;
    return listener.get();
}

void PipeListenerTable::Release(PipeListener* listener) {
    std::lock_guard lock(TableMutex());
    if (--listener->instances_ > 0) {
        return;
    }
    const PipeFiles& files = listener->files_;
    struct stat st {};
    if (fstatat(files.folder.fd(), files.socketName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == listener->device_ && st.st_ino == listener->inode_) {
        unlinkat(files.folder.fd(), files.socketName.c_str(), 0);
    }
    // Erasing closes the socket and then gives up the name's lock, after the socket is gone.
    Listeners().erase(files.SocketPath());
}

void PipeListenerTable::RecordAccess(const std::string& socketPath,
                                     ipc_testing::RecordedPipeAccess access) {
    std::lock_guard lock(TableMutex());
    AccessRecords()[socketPath] = std::move(access);
}

std::optional<ipc_testing::RecordedPipeAccess> PipeListenerTable::RecordedAccess(
    const std::string& socketPath) {
    std::lock_guard lock(TableMutex());
    auto it = AccessRecords().find(socketPath);
    if (it == AccessRecords().end()) {
        return std::nullopt;
    }
    return it->second;
}

bool IsPipeServed(const PipeFiles& files) {
    kernel::UniqueFd fd(
        openat(files.folder.fd(), files.lockName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    flock byte = LockByte(F_WRLCK);
    return fd.valid() && fcntl(fd.get(), F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK;
}

}  // namespace haldor::ipc
