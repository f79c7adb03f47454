#include "platform/ipc/pipe_listener.h"

#include <sys/socket.h>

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

}  // namespace

PipeListenerTable& PipeListenerTable::Get() {
    static PipeListenerTable table;
    return table;
}

PipeListener* PipeListenerTable::Acquire(const PipeFiles& files,
                                         ipc_testing::RecordedPipeAccess access, DWORD* error) {
    std::lock_guard lock(TableMutex());
    const std::string key = files.SocketPath();
    auto& listener = Listeners()[key];
    if (listener == nullptr) {
        auto created = std::make_unique<PipeListener>();
        created->files_ = files;
        *error = BindSocketFile(files, SOCK_STREAM, &created->bound_);
        if (*error != ERROR_SUCCESS) {
            Listeners().erase(key);
            return nullptr;
        }
        listener = std::move(created);
    }
    ++listener->instances_;
    AccessRecords()[key] = std::move(access);
    return listener.get();
}

void PipeListenerTable::Release(PipeListener* listener) {
    std::lock_guard lock(TableMutex());
    if (--listener->instances_ > 0) {
        return;
    }
    RemoveSocketFile(listener->files_, listener->bound_);
    // The access asked for goes with the name, so that a program that serves ever new names
    // keeps nothing of those it no longer serves.
    AccessRecords().erase(listener->files_.SocketPath());
    // Erasing closes the socket and then gives up the name's lock, after the socket is gone.
    Listeners().erase(listener->files_.SocketPath());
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

}  // namespace haldor::ipc
