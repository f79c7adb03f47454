// The automation socket through which other programs of the same user drive a running
// instance: a SOCK_SEQPACKET socket "automation-<instance>" (mode 0600) in the per-user runtime
// folder (runtime_folder.h), carrying one automation frame (automation_frame.h) per packet.
//
// Automation clients act with the program's full trust, so the user check is the only gate:
// both ends read the peer's credentials (SO_PEERCRED) and drop a peer of any other user, with a
// line on standard error. There is no network listener.
//
// The layer above owns the protocol (which operations exist and what their arguments mean); this
// layer moves frames and passed descriptors, and refuses malformed frames.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/ipc/automation_frame.h"
#include "platform/ipc/pipe_names.h"
#include "platform/ipc/socket_file.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::ipc {

// One end of an automation connection. Sends and receives block; a caller that must not block
// waits for fd() to become readable first. One thread may send while another receives.
class AutomationConnection {
public:
    AutomationConnection() = default;
    explicit AutomationConnection(kernel::UniqueFd socket);

    bool IsConnected() const { return socket_.valid(); }
    int fd() const { return socket_.get(); }

    // Sends `frame` as one packet with its descriptors. ERROR_SUCCESS; ERROR_INVALID_DATA for a
    // frame over the caps (nothing is sent); ERROR_BROKEN_PIPE once the peer is gone.
    DWORD Send(const AutomationFrame& frame);

    // Receives the next packet. ERROR_SUCCESS with *frame set; ERROR_INVALID_DATA for a packet
    // refused as a frame, with the reason in *refused (its descriptors are closed, and the
    // connection stays usable, so the caller decides whether to drop the peer);
    // ERROR_BROKEN_PIPE once the peer is gone.
    DWORD Receive(AutomationFrame* frame, AutomationFrameError* refused);

private:
    kernel::UniqueFd socket_;
    std::vector<std::byte> buffer_;  // one packet, kMaxAutomationFrameBytes
};

// The listening automation socket of one instance; the socket file is removed when it closes.
class AutomationListener {
public:
    // Serves "automation-<instance>". ERROR_SUCCESS with *listener set; ERROR_ALREADY_EXISTS
    // while another live process serves the instance; an error of the runtime folder.
    static DWORD Open(std::u16string_view instance, std::unique_ptr<AutomationListener>* listener);
    ~AutomationListener();
    AutomationListener(const AutomationListener&) = delete;
    AutomationListener& operator=(const AutomationListener&) = delete;

    // Readable while a connection waits to be accepted.
    int fd() const { return bound_.socket.get(); }

    // Takes one waiting connection without blocking. ERROR_SUCCESS with *connection set and
    // the client's process id in *clientPid; ERROR_NO_DATA when none waits; ERROR_ACCESS_DENIED
    // when the client runs as another user (it is closed and the refusal logged).
    DWORD Accept(AutomationConnection* connection, DWORD* clientPid);

private:
    AutomationListener() = default;

    PipeFiles files_;
    BoundSocketFile bound_;
};

// Connects to the automation socket of `instance`. ERROR_SUCCESS with *connection set;
// ERROR_FILE_NOT_FOUND when no live process serves the instance (the activation then starts
// one); ERROR_ACCESS_DENIED when the server runs as another user; an error of the runtime
// folder.
DWORD ConnectAutomation(std::u16string_view instance, AutomationConnection* connection);

// Two connected ends in this process, for an in-process client and for tests.
DWORD MakeAutomationPair(AutomationConnection* first, AutomationConnection* second);

}  // namespace haldor::ipc
