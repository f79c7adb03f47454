// One end of a pipe in the handle table: a server instance or a client end. Internal to
// platform/ipc.
#pragma once

#include "platform/base/types.h"
#include "platform/ipc/io_engine.h"
#include "platform/ipc/pipe_listener.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::ipc {

// Every member is guarded by the I/O lock (IoEngine::Lock), except what is fixed at creation.
class PipeEnd final : public kernel::KernelObject, public IoTarget {
public:
    // A server instance sharing `listener` (one instance counted in it).
    explicit PipeEnd(PipeListener* listener) : listener_(listener) {}
    // A connected client end.
    PipeEnd(kernel::UniqueFd socket, DWORD serverPid)
        : socket_(std::move(socket)), peerPid_(serverPid) {}
    ~PipeEnd() override;

    bool IsServer() const { return listener_ != nullptr; }
    bool IsConnected() const { return socket_.valid(); }
    int socket() const { return socket_.get(); }
    DWORD peerPid() const { return peerPid_; }

    // Server: ends the connection, cancelling what is pending on it.
    void Disconnect();

    pollfd PollFor(IoKind kind) const override;
    DWORD Attempt(IoKind kind, void* buffer, DWORD size, DWORD* transferred) override;

private:
    DWORD Accept();

    PipeListener* const listener_ = nullptr;
    kernel::UniqueFd socket_;
    DWORD peerPid_ = 0;
};

// Gives a connected pipe socket buffers large enough that a big frame crosses in a few hand-offs
// instead of dozens (the system default is about 200 KB); best effort, the system may cap it.
void EnlargePipeBuffers(int socket);

}  // namespace haldor::ipc
