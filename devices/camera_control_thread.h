// The worker that applies a capture device's camera or picture settings off the UI thread. The
// dialog has two: one over the device's camera control, one over its video processing amplifier.
#pragma once

#include "common/threads/worker_thread.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

class CCameraControlThread : public CAMThread2 {
public:
    // `device`: the device's control interface the worker applies settings through; none until a
    // device is chosen.
    explicit CCameraControlThread(ComPtr<IUnknown> device = nullptr);
    // Stops the worker (StopWorker) before the members it uses go.
    ~CCameraControlThread() override;

    // Starts the worker unless it runs; true when a thread was started.
    bool StartWorker();
    // Asks the worker to end and waits for it without a time limit. The thread handle is taken
    // out of the object first, so of two stops only one waits and closes it; the other, like a
    // stop without a thread, does nothing. True when this call stopped a thread.
    bool StopWorker();

private:
    // Runs until the stop event is set.
    DWORD ThreadProc() override;

    HANDLE m_stopEvent;  // manual reset; set once to end the worker
    ComPtr<IUnknown> m_device;
};
