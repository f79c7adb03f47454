#include "common/pipes/pipe_server.h"

#include <new>

#include "platform/com/com_init.h"
#include "platform/kernel/wait.h"

namespace {

constexpr LONG kExitCommand = 1;
constexpr LONG kFirstOwnCommand = 1000;

}  // namespace

CJXPipesServer::CJXPipesServer(INT comFlag) : CAMThread2(comFlag, COINIT_DISABLE_OLE1DDE) {}

CJXPipesServer::~CJXPipesServer() {
    EndAcceptThread(0);
    m_connections.clear();
}

CJXPipesConn* CJXPipesServer::CreateConnection() {
    return new (std::nothrow) CJXPipesConn(1);
}

void CJXPipesServer::OnConnectionAdded(CJXPipesConn*) {}

INT CJXPipesServer::ShouldReap(CJXPipesConn*) {
    return 1;
}

HRESULT CJXPipesServer::OnCommand(LONG) {
    return S_OK;
}

void CJXPipesServer::EndAcceptThread(LONG mode) {
    if (m_thread.load() == nullptr) {
        return;
    }
    if (IsRunning()) {
        CallCommand(kExitCommand);
    }
    CAMThread2::Stop(mode);
}

HRESULT CJXPipesServer::Start(LPCWSTR name, INT role) {
    EndAcceptThread(0);
    for (auto& connection : m_connections) {
        connection->Disconnect(0);
    }
    m_connections.clear();
    m_name = name;
    m_role = role;
    return CAMThread2::Start() ? S_OK : E_FAIL;
}

HRESULT CJXPipesServer::Stop(LONG mode) {
    EndAcceptThread(mode);
    while (!m_connections.empty()) {
        m_connections.front()->Disconnect(mode);
        m_connections.pop_front();
    }
    return S_OK;
}

DWORD CJXPipesServer::ThreadProc() {
    for (;;) {
        LONG command = 0;
        if (PeekCommand(&command)) {
            if (command == kExitCommand) {
                break;
            }
            ReplyCommand(command >= kFirstOwnCommand ? OnCommand(command - kFirstOwnCommand)
                                                     : E_UNEXPECTED);
            continue;
        }
        ReapConnections();
        // The command event doubles as the stop event: a command ends the wait for a client.
        HANDLE pipe = nullptr;
        if (OpenPipe(&pipe, m_name, m_role, m_commandEvent) == S_OK) {
            AcceptClient(pipe);
        }
    }
    ReplyCommand(0);
    ClosePipe();
    return 0;
}

void CJXPipesServer::ReapConnections() {
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        CJXPipesConn* connection = it->Get();
        if (!connection->IsActive() && ShouldReap(connection) != 0) {
            connection->Disconnect(0);
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

void CJXPipesServer::AcceptClient(HANDLE pipe) {
    ComPtr<CJXPipesConn> connection;
    if (m_connections.size() < kMaxConnections) {
        connection = CreateConnection();
    }
    if (!connection) {
        CloseHandle(pipe);
        return;
    }
    // Without a name: the connection ends with its client and never reconnects.
    if (SUCCEEDED(connection->Attach(pipe, nullptr, 0, 1))) {
        OnConnectionAdded(connection.Get());
        m_connections.push_back(std::move(connection));
    }
}
