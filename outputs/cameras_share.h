// The camera sharing service: lets programs on the network connect over TCP to take the pictures
// of the cameras this host has open. Start listens on a port and runs the service thread, which
// takes the connections that come and keeps up to kMaxConnections of them; deleting the service
// ends its thread and closes the listener and every connection, so the port is free again.
#pragma once

#include <cstddef>
#include <vector>

#include "common/threads/worker_thread.h"
#include "platform/base/types.h"

class CCamerasShare : public CAMThread2 {
public:
    // Each connection is a descriptor the service holds until it ends; peers must not make it
    // hold any number of them. A peer beyond these is turned away.
    static constexpr std::size_t kMaxConnections = 31;

    CCamerasShare();
    // Ends the service thread, then closes the listener and the connections.
    ~CCamerasShare() override;

    // Listens on `port` and starts the service thread. The listening error as an HRESULT (the
    // port is taken, say), so that the caller tries another port; E_FAIL when the thread cannot
    // be created; E_UNEXPECTED when the service runs already.
    HRESULT Start(WORD port);

    // The port listened on; 0 before a successful Start.
    WORD Port() const { return m_port; }
    // The connections held now (asked on the service thread, which alone keeps them); 0 when
    // the service does not run.
    LONG ConnectionCount();

private:
    DWORD ThreadProc() override;
    void TakeConnection();
    void CloseAll();

    WORD m_port = 0;
    HANDLE m_listener = nullptr;
    std::vector<HANDLE> m_connections;  // the service thread's while it runs
};
