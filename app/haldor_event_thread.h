// A worker that turns an event an engine signals into a window message: while the watched event
// is signalled it posts the message, again every 50 ms for as long as the event stays set, and
// otherwise sleeps in 500 ms waits. The dialog follows its sound meters with one (message 1045).
//
// The owner sets the five members before Start and changes them only while the thread is
// stopped. Stop may be called from any thread, also on a thread never started; a stopped thread
// can be started again.
#pragma once

#include "common/threads/worker_thread.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

class CHaldorEventThread : public CAMThread2 {
public:
    // COM is initialised on the thread (multithreaded apartment).
    CHaldorEventThread();
    // Stops the thread before this part of the object goes.
    ~CHaldorEventThread() override;

    // Asks the thread to end and waits for it without a time limit; nothing without a thread.
    void Stop();

    HANDLE m_watchedEvent = nullptr;  // not owned
    HWND m_window = nullptr;
    UINT m_message = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;

private:
    DWORD ThreadProc() override;
    // Answers a pending command: true when it was the exit command.
    bool AnswerCommand();
};
