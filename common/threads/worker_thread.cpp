#include "common/threads/worker_thread.h"

#include "common/util/debug_log.h"
#include "platform/base/hresult.h"
#include "platform/com/com_init.h"
#include "platform/kernel/events.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/module/modules.h"

namespace {

constexpr LONG kStopWait = 0;
constexpr LONG kStopTerminate = 2;
constexpr LONG kStopWaitForBody = 3;

// COM is reached through the module table, as on a system where it may be missing.
HRESULT InitializeComOnThisThread(DWORD apartmentFlags) {
    using CoInitializeExFunction = HRESULT (*)(void*, DWORD);
    HMODULE ole32 = GetModuleHandleW(u"ole32.dll");
    if (ole32 == nullptr) {
        return E_FAIL;
    }
    auto coInitializeEx =
        reinterpret_cast<CoInitializeExFunction>(GetProcAddress(ole32, "CoInitializeEx"));
    if (coInitializeEx == nullptr) {
        return E_FAIL;
    }
    return coInitializeEx(nullptr, apartmentFlags);
}

}  // namespace

CAMThread2::CAMThread2(INT comFlag, DWORD apartmentFlags)
    : m_commandEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_replyEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_comFlag(comFlag),
      m_apartmentFlags(apartmentFlags),
      m_exitEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CAMThread2::~CAMThread2() {
    if (HANDLE thread = TakeThreadHandle()) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    CloseHandle(m_exitEvent);
    CloseHandle(m_replyEvent);
    CloseHandle(m_commandEvent);
}

bool CAMThread2::Start() {
    CAutoLock lock(&m_accessLock);
    return StartLocked();
}

bool CAMThread2::StartLocked() {
    if (m_thread.load() != nullptr) {
        return false;
    }
    ResetEvent(m_exitEvent);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &CAMThread2::InitialThreadProc, this, 0, &id);
    if (thread == nullptr) {
        return false;
    }
    m_threadId.store(id);
    m_thread.store(thread);
    return true;
}

LONG CAMThread2::CallCommand(LONG code) {
    CAutoLock lock(&m_accessLock);
    HANDLE thread = m_thread.load();
    if (thread == nullptr) {
        return E_FAIL;
    }
    m_commandCode = code;
    SetEvent(m_commandEvent);
    HANDLE handles[] = {m_replyEvent, thread};
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
        // The worker ended without answering (or its handle went away under a concurrent Stop):
        // withdraw the command so that the next thread does not take it for its own.
        ResetEvent(m_commandEvent);
        return -1;
    }
    return m_replyResult;
}

bool CAMThread2::PeekCommand(LONG* code) {
    if (WaitForSingleObject(m_commandEvent, 0) != WAIT_OBJECT_0) {
        return false;
    }
    *code = m_commandCode;
    return true;
}

void CAMThread2::ReplyCommand(LONG result) {
    m_replyResult = result;
    ResetEvent(m_commandEvent);
    SetEvent(m_replyEvent);
}

HANDLE CAMThread2::TakeThreadHandle() {
    HANDLE thread = m_thread.exchange(nullptr);
    m_threadId.exchange(0);
    return thread;
}

void CAMThread2::Stop(LONG mode) {
    HANDLE thread = TakeThreadHandle();
    if (thread == nullptr) {
        return;
    }
    switch (mode) {
        case kStopWait:
            WaitForSingleObject(thread, INFINITE);
            break;
        case kStopWaitForBody: {
            HANDLE handles[] = {thread, m_exitEvent};
            WaitForMultipleObjects(m_exitEvent != nullptr ? 2 : 1, handles, FALSE, INFINITE);
            break;
        }
        case kStopTerminate:
            // Killing a thread that may hold locks or half-changed state cannot be made safe.
            WriteDebugLog("CAMThread2::Stop: the thread cannot be terminated; left running\n");
            break;
        default:
            break;
    }
    CloseHandle(thread);
}

bool CAMThread2::IsRunning() {
    HANDLE thread = m_thread.load();
    return thread != nullptr && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
}

DWORD CAMThread2::InitialThreadProc(LPVOID object) {
    auto* self = static_cast<CAMThread2*>(object);
    const bool comWanted = self->m_comFlag != 0;
    const bool comInitialised =
        comWanted && SUCCEEDED(InitializeComOnThisThread(self->m_apartmentFlags));
    DWORD exitCode = self->ThreadProc();
    // After this the owner may go on (Stop mode 3) and destroy the object: it is not touched again.
    SetEvent(self->m_exitEvent);
    if (comInitialised) {
        CoUninitialize();
    }
    return exitCode;
}
