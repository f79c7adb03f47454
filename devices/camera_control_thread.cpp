#include "devices/camera_control_thread.h"

#include <utility>

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

CCameraControlThread::CCameraControlThread(ComPtr<IUnknown> device)
    : CAMThread2(0, 0),
      m_stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_device(std::move(device)) {}

CCameraControlThread::~CCameraControlThread() {
    // The thread runs this object's ThreadProc: it must be over before this part of the object
    // goes, not only when the base's destructor would wait for it.
    StopWorker();
    CloseHandle(m_stopEvent);
}

bool CCameraControlThread::StartWorker() {
    ResetEvent(m_stopEvent);
    return Start();
}

bool CCameraControlThread::StopWorker() {
    SetEvent(m_stopEvent);
    HANDLE thread = TakeThreadHandle();
    if (thread == nullptr) {
        return false;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}

DWORD CCameraControlThread::ThreadProc() {
    WaitForSingleObject(m_stopEvent, INFINITE);
    return 0;
}
