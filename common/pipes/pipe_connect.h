// The part of a pipe connection or pipe server that obtains a connected pipe handle: it opens a
// pipe as a client, or creates server instances and waits for a client in short polls.
//
// Access: pipes here are reachable by this user only, whatever security mode is chosen; the
// requests of the modes (which name Everyone, app packages, a capability or a SID) are passed
// to the platform, which records them and keeps every instance owner-only.
#pragma once

#include "common/pipes/pipe_connect_security.h"
#include "platform/base/types.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/kernel/handles.h"
#include "platform/text/cstring.h"

class CJXPipesConnect {
public:
    CJXPipesConnect();
    virtual ~CJXPipesConnect();
    CJXPipesConnect(const CJXPipesConnect&) = delete;
    CJXPipesConnect& operator=(const CJXPipesConnect&) = delete;

    // One attempt to get a connected pipe handle for `name`.
    // - S_OK: connected; *pipe receives the handle (written only on S_OK).
    // - S_FALSE (server): an instance waits for a client; call again.
    // - E_ABORT (server): `stopEvent` was signalled and no client had connected; the instance
    //   stays pending (a client that connects meanwhile waits in it, and the next call takes it)
    //   until ClosePipe.
    // - Otherwise HRESULT_FROM_WIN32 of the system error, after a pause of up to 10 ms on the
    //   stop event (a client also waits up to 40 ms for the pipe to appear), so that a caller
    //   that loops does not spin.
    // - E_POINTER for a null `pipe`.
    // A server call never waits much longer than 200 ms.
    HRESULT OpenPipe(HANDLE* pipe, LPCWSTR name, BOOL client, HANDLE stopEvent);

    // Cancels and closes the pending server instance, if any.
    void ClosePipe();

    // The server instance waiting for a client, null when none.
    HANDLE PendingInstance() const { return m_pendingInstance; }

    // Set by the owner before the first server instance is created.
    DWORD m_securityMode = 0;  // 0 to 3, as PipeSecurity's Init functions say
    CString m_capabilityName;  // mode 2
    CString m_sidText;         // mode 3
    DWORD m_outBufferSize = 512;
    DWORD m_inBufferSize = 512;

private:
    HRESULT OpenClient(HANDLE* pipe, LPCWSTR name, HANDLE stopEvent);
    HRESULT OpenServer(HANDLE* pipe, LPCWSTR name, HANDLE stopEvent);
    // Creates an instance and starts waiting for its client: S_OK when one was already there
    // (*pipe set), S_FALSE while waiting (*pipe set), or the error.
    HRESULT CreateInstance(HANDLE* pipe, LPCWSTR name, HANDLE stopEvent);
    bool BuildSecurity(PipeSecurity& security) const;

    HANDLE m_pendingInstance = nullptr;
    HANDLE m_connectEvent = nullptr;
    OVERLAPPED m_connectOverlapped{};
};

// Writes "<what> failed: <code>" as one debug-log line, cut to 127 characters plus the line feed
// it ends with.
void LogWin32Failure(LPCWSTR what, DWORD code);
