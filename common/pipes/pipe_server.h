// CJXPipesServer: serves one pipe name to many clients. Its accept thread creates server
// instances one after another, hands each connected instance to a new connection made by
// CreateConnection, keeps the live connections and reaps the dead ones, and runs its owner's
// commands (CallCommand): 1 ends the thread, 1000 and above go to OnCommand(code - 1000), any
// other code is answered with E_UNEXPECTED. A command is answered within one pass of the
// loop, about 200 ms at most, also while no client comes. A client that comes while the server
// holds kMaxConnections connections is turned away (its pipe is closed); the others are served
// on.
//
// A derived server calls Stop(0) in its own destructor: its overrides run on the accept thread.
#pragma once

#include <cstddef>
#include <list>

#include "common/pipes/pipe_connect.h"
#include "common/pipes/pipe_connection.h"
#include "common/threads/worker_thread.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CJXPipesServer : public CAMThread2, public CJXPipesConnect {
public:
    // Every connection has its own thread and buffers, so clients must not make the server hold
    // any number of them. Counted are the connections in the list, also dead ones that
    // ShouldReap keeps. Far more than the few local clients a server has.
    static constexpr std::size_t kMaxConnections = 64;

    // `comFlag`: the accept thread initialises COM (multithreaded apartment).
    explicit CJXPipesServer(INT comFlag);

    // The accept loop.
    DWORD ThreadProc() override;
    // Ends an accept thread still running (command 1, then Stop(0)) and releases every
    // connection, which disconnects it.
    ~CJXPipesServer() override;

    // A new connection for an accepted client, not yet referenced, or null to turn the client
    // away. The default is a CJXPipesConn that initialises COM.
    virtual CJXPipesConn* CreateConnection();
    virtual void OnConnectionAdded(CJXPipesConn* connection);
    // Non-zero: a connection whose link has failed is disconnected and dropped.
    virtual INT ShouldReap(CJXPipesConn* connection);
    // A command of 1000 and above, minus 1000, run on the accept thread.
    virtual HRESULT OnCommand(LONG command);

    // Serves `name`: `role` 0 creates server instances (non-zero would open the name as a
    // client instead). A running server is restarted: its thread ends and every connection is
    // dropped first. E_FAIL when the accept thread cannot be created.
    HRESULT Start(LPCWSTR name, INT role);
    // Ends the accept thread (`mode` as CAMThread2::Stop) and disconnects every connection with
    // the same mode; always S_OK.
    HRESULT Stop(LONG mode);

protected:
    // Touched only by the accept thread, and by Start, Stop and the destructor once it has
    // ended; OnCommand may walk it without a lock.
    std::list<ComPtr<CJXPipesConn>> m_connections;

private:
    // Sends command 1 to an accept thread that still runs, then forgets the thread with `mode`.
    void EndAcceptThread(LONG mode);
    void ReapConnections();
    void AcceptClient(HANDLE pipe);

    CString m_name;
    INT m_role = 0;
};
