// The virtual-camera frame server: serves the instance's virtual-camera channel to camera
// clients in other processes through a named pipe. Start holds the channel's server mutex (so the
// clients see that a host serves the channel) and accepts clients on the channel's pipe; Stop(0)
// stops accepting and drops every client. The dialog owns it, starts it in its initialisation and
// stops it in its teardown; the destructor stops it too.
#pragma once

#include <atomic>

#include "common/pipes/pipe_server.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CHaldorCamFormat : public CJXPipesServer {
public:
    CHaldorCamFormat();
    // Stops the accept thread and drops the clients, then lets the server mutex go.
    ~CHaldorCamFormat() override;

    // Serves `channel`: creates the channel's server mutex, owned, and accepts clients on the
    // channel's pipe. Serving again first ends the previous channel's mutex, thread and clients.
    // E_FAIL when the accept thread cannot be created.
    HRESULT Start(const CString& channel);

    // The text that names what the clients are shown; under the server's lock.
    CString GetSource();
    void SetSource(const CString& source);

    // The clients accepted since the server last started.
    LONG AcceptedClientCount() const { return m_acceptedClients.load(); }

    // The pipe and mutex names of `channel`, as the camera clients look for them.
    static CString PipeName(const CString& channel);
    static CString MutexName(const CString& channel);

private:
    void OnConnectionAdded(CJXPipesConn* connection) override;

    CCritSec m_lock;
    CString m_source;  // under the lock
    HANDLE m_serverMutex = nullptr;
    std::atomic<LONG> m_acceptedClients{0};  // counted on the accept thread
};
