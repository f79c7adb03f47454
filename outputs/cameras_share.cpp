#include "outputs/cameras_share.h"

#include "platform/base/hresult.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/net/tcp_listener.h"

namespace {

// Commands of the service thread.
constexpr LONG kShareExitCommand = 1;
constexpr LONG kCountConnections = 2;

}  // namespace

CCamerasShare::CCamerasShare() : CAMThread2(0, 0) {}

CCamerasShare::~CCamerasShare() {
    // The thread runs this object's ThreadProc and uses the listener: it ends first.
    if (IsRunning()) {
        CallCommand(kShareExitCommand);
    }
    Stop(0);
    CloseAll();
}

HRESULT CCamerasShare::Start(WORD port) {
    if (m_listener != nullptr) {
        return E_UNEXPECTED;
    }
    int error = 0;
    m_listener = haldor::net::ListenTcp(port, &error);
    if (m_listener == nullptr) {
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    }
    if (!CAMThread2::Start()) {
        CloseAll();
        return E_FAIL;
    }
    m_port = port;
    return S_OK;
}

LONG CCamerasShare::ConnectionCount() {
    if (!IsRunning()) {
        return 0;
    }
    const LONG count = CallCommand(kCountConnections);
    return count < 0 ? 0 : count;
}

DWORD CCamerasShare::ThreadProc() {
    const HANDLE waits[] = {m_commandEvent, m_listener};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        LONG command = 0;
        if (PeekCommand(&command)) {
            if (command == kShareExitCommand) {
                ReplyCommand(S_OK);
                return 0;
            }
            ReplyCommand(command == kCountConnections ? static_cast<LONG>(m_connections.size())
                                                      : E_UNEXPECTED);
        } else if (woken == WAIT_OBJECT_0 + 1) {
            TakeConnection();
        } else if (woken == WAIT_FAILED) {
            return 1;
        }
    }
}

void CCamerasShare::TakeConnection() {
    int error = 0;
    HANDLE connection = haldor::net::AcceptTcp(m_listener, &error);
    if (connection == nullptr) {
        return;  // the peer gave up before it was taken
    }
    if (m_connections.size() >= kMaxConnections) {
        CloseHandle(connection);
        return;
    }
    m_connections.push_back(connection);
}

void CCamerasShare::CloseAll() {
    for (HANDLE connection : m_connections) {
        CloseHandle(connection);
    }
    m_connections.clear();
    if (m_listener != nullptr) {
        CloseHandle(m_listener);
        m_listener = nullptr;
    }
}
