// The listening socket that the server instances of one pipe name share within this process.
// Internal to platform/ipc.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/ipc/pipe_names.h"
#include "platform/ipc/socket_file.h"

namespace haldor::ipc {

class PipeListener {
public:
    int fd() const { return bound_.socket.get(); }

private:
    friend class PipeListenerTable;

    PipeFiles files_;
    BoundSocketFile bound_;
    int instances_ = 0;
};

// The listeners of this process by socket path (PipeFiles::SocketPath), counted by the instances
// that use them.
class PipeListenerTable {
public:
    static PipeListenerTable& Get();

    // The listener of `files` for one more instance: the existing one, or a new one when no
    // other live process serves the name. Null with the error otherwise. The access the instance
    // asks for is recorded in the same step, so a client that finds the name served finds it too.
    PipeListener* Acquire(const PipeFiles& files, ipc_testing::RecordedPipeAccess access,
                          DWORD* error);
    // One instance less; the last one closes the listener and removes its socket file.
    void Release(PipeListener* listener);

    std::optional<ipc_testing::RecordedPipeAccess> RecordedAccess(const std::string& socketPath);

private:
    PipeListenerTable() = default;
};

}  // namespace haldor::ipc
