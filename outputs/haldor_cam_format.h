// The virtual-camera frame server: serves the instance's virtual-camera channel to camera
// clients in other processes (of this user: the platform's pipes refuse other users) through a
// named pipe. Each client is a CHaldorCamFormatConn, which negotiates the client's format and
// hands what the client asks for to the dialog as UI events; the pictures themselves go through
// the client's own output (CHaldorDlg::StartClientOutput). Start holds the channel's server
// mutex (so the clients see that a host serves the channel) and accepts clients on the
// channel's pipe; Stop(0) stops accepting and drops every client. The dialog owns it, starts it
// in its initialisation and stops it in its teardown; the destructor stops it too.
#pragma once

#include <atomic>

#include "common/pipes/pipe_server.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

class CHaldorCamFormat : public CJXPipesServer {
public:
    // `dialog` (may be null: the clients' events then go nowhere) outlives the server. Builds
    // the format catalogue every client is offered.
    explicit CHaldorCamFormat(CHaldorDlg* dialog);
    // Stops the accept thread and drops the clients, then lets the server mutex go.
    ~CHaldorCamFormat() override;

    // Serves `channel`: creates the channel's server mutex, owned, and accepts clients on the
    // channel's pipe. Serving again first ends the previous channel's mutex, thread and clients.
    // E_FAIL when the accept thread cannot be created.
    HRESULT Start(const CString& channel);

    // The text that names what the clients are shown (virtual_camera_source.h); under the
    // server's lock. Setting it has every client's output rebuilt on it, on the accept thread
    // (command 1000), waiting for the thread to take the command.
    CString GetSource();
    void SetSource(const CString& source);

    // Command 1000 (`flag` 0): every client applies its format again. E_UNEXPECTED for another
    // flag. Runs on the accept thread.
    HRESULT ReapplyAll(LONG flag);

    // The channel being served, and the catalogue's message text.
    const CString& Channel() const { return m_channel; }
    const CString& FormatCatalogue() const { return m_catalogue; }
    // The clients accepted since the server last started.
    LONG AcceptedClientCount() const { return m_acceptedClients.load(); }

    // The pipe and mutex names of `channel`, as the camera clients look for them.
    static CString PipeName(const CString& channel);
    static CString MutexName(const CString& channel);

private:
    CJXPipesConn* CreateConnection() override;
    void OnConnectionAdded(CJXPipesConn* connection) override;
    HRESULT OnCommand(LONG command) override;

    CHaldorDlg* const m_dialog;
    const CString m_catalogue;
    CString m_channel;  // set by Start before the accept thread runs
    CCritSec m_lock;
    CString m_source;  // under the lock
    HANDLE m_serverMutex = nullptr;
    std::atomic<LONG> m_acceptedClients{0};  // counted on the accept thread
};
