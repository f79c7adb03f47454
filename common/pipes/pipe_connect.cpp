#include "common/pipes/pipe_connect.h"

#include <utility>

#include "common/util/debug_log.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"
#include "platform/text/format.h"

namespace {

// How long a failed attempt pauses on the stop event, so that a caller's loop does not spin.
constexpr DWORD kFailurePauseMs = 10;
// How long a client attempt then waits for the pipe to be served.
constexpr DWORD kClientWaitMs = 40;
// How long one server poll waits for a client.
constexpr DWORD kConnectPollMs = 200;

constexpr int kLogLineLength = 128;

// Waits up to `milliseconds` on the stop event; true when it was signalled. Without a usable
// stop event the pause still happens.
bool PauseOnStop(HANDLE stopEvent, DWORD milliseconds) {
    if (stopEvent != nullptr) {
        switch (WaitForSingleObject(stopEvent, milliseconds)) {
            case WAIT_OBJECT_0:
                return true;
            case WAIT_TIMEOUT:
                return false;
            default:
                break;
        }
    }
    Sleep(milliseconds);
    return false;
}

}  // namespace

CJXPipesConnect::CJXPipesConnect() : m_connectEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CJXPipesConnect::~CJXPipesConnect() {
    ClosePipe();
    if (m_connectEvent != nullptr) {
        CloseHandle(m_connectEvent);
    }
}

HRESULT CJXPipesConnect::OpenPipe(HANDLE* pipe, LPCWSTR name, BOOL client, HANDLE stopEvent) {
    if (pipe == nullptr) {
        return E_POINTER;
    }
    return client ? OpenClient(pipe, name, stopEvent) : OpenServer(pipe, name, stopEvent);
}

HRESULT CJXPipesConnect::OpenClient(HANDLE* pipe, LPCWSTR name, HANDLE stopEvent) {
    HANDLE opened = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    DWORD error = GetLastError();
    if (opened != INVALID_HANDLE_VALUE) {
        DWORD mode = PIPE_READMODE_BYTE;
        if (SetNamedPipeHandleState(opened, &mode, nullptr, nullptr)) {
            *pipe = opened;
            return S_OK;
        }
        error = GetLastError();
        CloseHandle(opened);
    }
    if (!PauseOnStop(stopEvent, kFailurePauseMs)) {
        WaitNamedPipeW(name, kClientWaitMs);
    }
    return HRESULT_FROM_WIN32(error);
}

HRESULT CJXPipesConnect::OpenServer(HANDLE* pipe, LPCWSTR name, HANDLE stopEvent) {
    HANDLE instance = std::exchange(m_pendingInstance, nullptr);
    if (instance == nullptr) {
        const HRESULT created = CreateInstance(&instance, name, stopEvent);
        if (created != S_FALSE) {
            if (created == S_OK) {
                *pipe = instance;
            }
            return created;
        }
    }

    HANDLE waits[2];
    DWORD count = 0;
    if (stopEvent != nullptr) {
        waits[count++] = stopEvent;
    }
    waits[count++] = m_connectEvent;
    DWORD waited = WaitForMultipleObjects(count, waits, FALSE, kConnectPollMs);
    m_pendingInstance = instance;
    // A client that came together with the stop is taken, not dropped.
    if (stopEvent != nullptr && waited == WAIT_OBJECT_0 &&
        WaitForSingleObject(m_connectEvent, 0) == WAIT_OBJECT_0) {
        waited = WAIT_OBJECT_0 + count - 1;
    }
    if (waited == WAIT_OBJECT_0 + count - 1) {
        DWORD unused = 0;
        if (GetOverlappedResult(instance, &m_connectOverlapped, &unused, TRUE)) {
            m_pendingInstance = nullptr;
            *pipe = instance;
            return S_OK;
        }
        const DWORD error = GetLastError();
        ClosePipe();
        return HRESULT_FROM_WIN32(error);
    }
    if (waited == WAIT_OBJECT_0) {
        // The stop event. The instance stays pending, so that a client that connects while the
        // caller attends to its stop waits in it; ClosePipe closes it when the caller ends.
        return E_ABORT;
    }
    if (waited == WAIT_TIMEOUT) {
        return S_FALSE;
    }
    // The wait itself failed (a stop event that is no event): the instance stays pending.
    const DWORD error = GetLastError();
    Sleep(kFailurePauseMs);
    return HRESULT_FROM_WIN32(error);
}

HRESULT CJXPipesConnect::CreateInstance(HANDLE* pipe, LPCWSTR name, HANDLE stopEvent) {
    HANDLE instance;
    {
        PipeSecurity security;
        BuildSecurity(security);
        instance = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                    PIPE_UNLIMITED_INSTANCES, m_outBufferSize, m_inBufferSize, 0,
                                    security.Attributes());
    }
    if (instance == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        PauseOnStop(stopEvent, kFailurePauseMs);
        return HRESULT_FROM_WIN32(error);
    }
    ResetEvent(m_connectEvent);
    m_connectOverlapped = OVERLAPPED{};
    m_connectOverlapped.hEvent = m_connectEvent;
    if (ConnectNamedPipe(instance, &m_connectOverlapped) ||
        GetLastError() == ERROR_PIPE_CONNECTED) {
        *pipe = instance;
        return S_OK;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) {
        *pipe = instance;
        return S_FALSE;
    }
    CloseHandle(instance);
    PauseOnStop(stopEvent, kFailurePauseMs);
    return HRESULT_FROM_WIN32(error);
}

bool CJXPipesConnect::BuildSecurity(PipeSecurity& security) const {
    switch (m_securityMode) {
        case 0:
            return security.InitEveryone();
        case 1:
            return security.InitLogonSid();
        case 2:
            return security.InitCapability(m_capabilityName);
        case 3:
            return security.InitSidText(m_sidText);
        default:
            return false;  // the default security
    }
}

void CJXPipesConnect::ClosePipe() {
    HANDLE instance = std::exchange(m_pendingInstance, nullptr);
    if (instance == nullptr || instance == INVALID_HANDLE_VALUE) {
        return;
    }
    CancelIo(instance);
    // The cancelled (or completed) wait for a client has set the event.
    WaitForSingleObject(m_connectEvent, INFINITE);
    CloseHandle(instance);
}

void LogWin32Failure(LPCWSTR what, DWORD code) {
    WCHAR line[kLogLineLength];
    const int length = _snwprintf(line, kLogLineLength, u"%s failed: %u\n", what, code);
    // A cut line is not terminated; it ends at the buffer's last character instead.
    if (length < 0 || length >= kLogLineLength) {
        line[kLogLineLength - 1] = 0;
    }
    ToMultiByte(line);
}
