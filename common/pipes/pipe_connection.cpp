#include "common/pipes/pipe_connection.h"

#include <cstring>
#include <new>

#include "platform/clock/clock.h"
#include "platform/com/com_init.h"
#include "platform/com/com_ptr.h"
#include "platform/ipc/named_pipes.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

CJXPipesConn::CJXPipesConn(INT comFlag)
    : CAMThread2(comFlag, COINIT_DISABLE_OLE1DDE),
      m_activeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_readingEnabledEvent(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      m_sendQueuedEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_cycleBegunEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CJXPipesConn::~CJXPipesConn() {
    Disconnect(0);
    CloseHandle(m_cycleBegunEvent);
    CloseHandle(m_stopEvent);
    CloseHandle(m_sendQueuedEvent);
    CloseHandle(m_readingEnabledEvent);
    CloseHandle(m_activeEvent);
}

bool CJXPipesConn::IsSet(HANDLE event) {
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

HRESULT CJXPipesConn::Attach(HANDLE pipe, LPCWSTR name, INT reconnect, INT role) {
    Disconnect(0);
    return StartIoThread(pipe, name, reconnect, role);
}

HRESULT CJXPipesConn::Listen(LPCWSTR name, INT reconnect, INT role) {
    return Attach(nullptr, name, reconnect, role);
}

HRESULT CJXPipesConn::Connect(LPCWSTR name, DWORD timeoutMs, INT reconnect) {
    const DWORD start = GetTickCount();
    bool defaultWaitUsed = false;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        pipe = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            break;
        }
        if (GetLastError() != ERROR_PIPE_BUSY) {
            return E_FAIL;
        }
        DWORD wait = timeoutMs;
        if (timeoutMs == 0) {
            if (defaultWaitUsed) {
                return E_FAIL;
            }
            defaultWaitUsed = true;
            wait = NMPWAIT_USE_DEFAULT_WAIT;
        } else if (timeoutMs != INFINITE) {
            // Wrap-safe: the remainder is what is left of the time-out since the start.
            const LONG remaining = static_cast<LONG>(start + timeoutMs - GetTickCount());
            if (remaining <= 0) {
                return E_FAIL;
            }
            wait = static_cast<DWORD>(remaining);
        }
        if (!WaitNamedPipeW(name, wait)) {
            return E_FAIL;
        }
    }
    DWORD mode = PIPE_READMODE_BYTE;
    if (!SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
        CloseHandle(pipe);
        return E_FAIL;
    }
    Disconnect(0);
    return StartIoThread(pipe, name, reconnect, 1);
}

HRESULT CJXPipesConn::StartIoThread(HANDLE pipe, LPCWSTR name, INT reconnect, INT role) {
    m_pipe.store(pipe);
    ResetEvent(m_activeEvent);
    ResetEvent(m_sendQueuedEvent);
    ResetEvent(m_cycleBegunEvent);
    if (name != nullptr) {
        m_reconnect = reconnect;
        m_role = role;
        m_name = name;
    } else {
        m_reconnect = 0;
        m_role = 1;
        m_name.Empty();
    }
    {
        CAutoLock lock(&m_accessLock);
        if (!StartLocked()) {
            return E_FAIL;
        }
    }
    // Not the active event itself: a link that fails at once resets it before we could see it.
    WaitForSingleObject(m_cycleBegunEvent, INFINITE);
    return S_OK;
}

HRESULT CJXPipesConn::Disconnect(LONG mode) {
    if (m_thread.load() != nullptr) {
        SetEvent(m_stopEvent);
        Stop(mode);
    }
    const bool waits = mode == 0 || mode == 3;
    if (IsSet(m_stopEvent)) {
        if (!waits) {
            // The thread runs on until it sees the stop request, and may still use the pipe.
            EmptySendQueue();
            return S_OK;
        }
        // Also a thread that an earlier Disconnect left running: its body returns on the stop
        // request, and nothing may use its pipe handle before.
        WaitForSingleObject(m_exitEvent, INFINITE);
        ResetEvent(m_stopEvent);
    }
    if (HANDLE pipe = m_pipe.exchange(nullptr)) {
        CloseHandle(pipe);
    }
    EmptySendQueue();
    return S_OK;
}

void CJXPipesConn::EmptySendQueue() {
    CAutoLock lock(&m_sendLock);
    m_sendQueue.Clear();
}

CString CJXPipesConn::GetName() {
    return m_name;
}

HRESULT CJXPipesConn::Send(CJXPipesMsg* message) {
    if (message == nullptr) {
        return S_OK;
    }
    bool wasEmpty = false;
    {
        CAutoLock lock(&m_sendLock);
        wasEmpty = m_sendQueue.Count() == 0;
        if (!m_sendQueue.TryPush(message)) {
            return E_PIPE_SEND_QUEUE_FULL;
        }
    }
    // The I/O thread takes messages until the queue is empty, so only the first one of a run
    // needs to wake it.
    if (wasEmpty) {
        SetEvent(m_sendQueuedEvent);
    }
    return S_OK;
}

HRESULT CJXPipesConn::SendData(LPCWSTR header, UINT bytes, const void* data) {
    ComPtr<CJXPipesMsg> message(new (std::nothrow) CJXPipesMsg);
    if (!message) {
        return E_OUTOFMEMORY;
    }
    BYTE* payload = nullptr;
    HRESULT hr = message->SetHeader(header, data != nullptr ? bytes : 0, &payload);
    if (FAILED(hr)) {
        return hr;
    }
    if (data != nullptr && bytes != 0) {
        std::memcpy(payload, data, bytes);
    }
    return Send(message.Get());
}

BOOL CJXPipesConn::PauseReading() {
    m_readingPaused = true;
    return ResetEvent(m_readingEnabledEvent);
}

BOOL CJXPipesConn::ResumeReading() {
    m_readingPaused = false;
    return SetEvent(m_readingEnabledEvent);
}

HRESULT CJXPipesConn::OnRawData(const BYTE*, UINT) {
    return S_OK;
}

HRESULT CJXPipesConn::OnMessage(const WCHAR*, const BYTE*, UINT) {
    return S_OK;
}

void CJXPipesConn::OnThreadStart() {}

void CJXPipesConn::OnConnect() {}

DWORD CJXPipesConn::Wait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

void CJXPipesConn::OnDisconnect() {}

void CJXPipesConn::OnThreadExit() {}

INT CJXPipesConn::FilterSend(CJXPipesMsg*) {
    return 0;
}

INT CJXPipesConn::OnSent(CJXPipesMsg*) {
    return 0;
}

bool CJXPipesConn::IsActive() {
    return IsSet(m_activeEvent);
}

BOOL CJXPipesConn::GetClientProcessId(DWORD* processId) {
    HANDLE pipe = m_pipe.load();
    return pipe != nullptr && GetNamedPipeClientProcessId(pipe, processId);
}
