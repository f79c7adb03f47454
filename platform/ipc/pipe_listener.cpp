#include "platform/ipc/pipe_listener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

sockaddr_un SocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Paths are at most kMaxObjectPathLength bytes, which sun_path holds with its NUL.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Opens the name's lock file and write-locks it for this open; fails while another process
// serves the name.
DWORD LockName(const std::string& lockPath, kernel::UniqueFd* lock) {
    kernel::UniqueFd fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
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

// True when a socket at `path` takes connections.
bool SomeoneListens(const std::string& path) {
    kernel::UniqueFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const sockaddr_un address = SocketAddress(path);
    return probe.valid() && (connect(probe.get(), reinterpret_cast<const sockaddr*>(&address),
                                     sizeof address) == 0 ||
                             errno == EAGAIN);
}

// Binds and listens at the socket path. A socket file left there is replaced only once a
// connection to it failed, which proves its server is gone.
DWORD BindListener(const std::string& path, kernel::UniqueFd* listener, dev_t* device,
                   ino_t* inode) {
    kernel::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const sockaddr_un address = SocketAddress(path);
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    if (bind(fd.get(), generic, sizeof address) != 0) {
        if (errno != EADDRINUSE || SomeoneListens(path) ||
            (unlink(path.c_str()) != 0 && errno != ENOENT) ||
            bind(fd.get(), generic, sizeof address) != 0) {
            return ERROR_ACCESS_DENIED;
        }
    }
    struct stat st {};
    // The folder already keeps other users out; 0600 keeps the socket so on its own as well.
    if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &st) != 0 ||
        listen(fd.get(), SOMAXCONN) != 0) {
        unlink(path.c_str());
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
    auto& listener = Listeners()[files.socketPath];
    if (listener == nullptr) {
        auto created = std::make_unique<PipeListener>();
        created->files_ = files;
        *error = LockName(files.lockPath, &created->lock_);
        if (*error == ERROR_SUCCESS) {
            *error = BindListener(files.socketPath, &created->socket_, &created->device_,
                                  &created->inode_);
        }
        if (*error != ERROR_SUCCESS) {
            Listeners().erase(files.socketPath);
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
    const std::string& path = listener->files_.socketPath;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && st.st_dev == listener->device_ &&
        st.st_ino == listener->inode_) {
        unlink(path.c_str());
    }
    // Erasing closes the socket and then gives up the name's lock, after the socket is gone.
    Listeners().erase(std::string(path));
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

bool IsPipeServed(const std::string& lockPath) {
    kernel::UniqueFd fd(open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    flock byte = LockByte(F_WRLCK);
    return fd.valid() && fcntl(fd.get(), F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK;
}

}  // namespace haldor::ipc
