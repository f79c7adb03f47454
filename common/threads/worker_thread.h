// CAMThread2: the base of every long-lived worker thread. It owns one thread, hands it numeric
// commands from other threads and waits for the numeric reply, can initialise COM on it, and
// offers several ways of ending it.
//
// By convention command 1 asks the worker to end: the body answers it and returns. An owner ends
// its thread with CallCommand(1) followed by Stop, and must do so before destroying the object,
// since the destructor waits for the thread without a time-out.
#pragma once

#include <atomic>

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"

class CAMThread2 {
public:
    // `comFlag` non-zero: the thread initialises COM with `apartmentFlags` before its body runs.
    CAMThread2(INT comFlag, DWORD apartmentFlags);

    // The worker's body; its result becomes the thread's exit code.
    virtual DWORD ThreadProc() = 0;
    virtual ~CAMThread2();

    CAMThread2(const CAMThread2&) = delete;
    CAMThread2& operator=(const CAMThread2&) = delete;

    // Creates the thread unless one exists (also one whose body has already returned); true
    // exactly when a thread was created.
    bool Start();

    // Caller side: hands `code` to the worker and waits for its reply, one command at a time.
    // E_FAIL without a thread; -1 when the worker ended without replying (the command is then
    // withdrawn, so a later thread does not see it).
    LONG CallCommand(LONG code);

    // Worker side, never blocks: true with the pending command in *code. The command stays
    // pending until ReplyCommand, so a polling worker sees it again until it answers.
    bool PeekCommand(LONG* code);
    // Worker side: answers the pending command.
    void ReplyCommand(LONG result);

    // Ends and forgets the thread; nothing happens when there is none. Mode 0 waits for the
    // thread to end; mode 3 waits until its body has returned (not for the COM clean-up after
    // it). Any other mode closes the handle without waiting and leaves the thread running on its
    // own, so the owner keeps the object alive until the body returns. Mode 2 asked to terminate
    // the thread, which cannot be done safely: it is logged as a thread left running.
    void Stop(LONG mode);

    // True while a thread exists and its body has not ended.
    bool IsRunning();

    // The thread entry: COM set-up, the body, the exit event, COM clean-up.
    static DWORD InitialThreadProc(LPVOID object);

protected:
    // Takes the thread handle and clears the id, atomically, so that of several threads stopping
    // the same worker only one gets the handle to wait for and close.
    HANDLE TakeThreadHandle();
    // Creates the thread if none exists; the caller holds the access lock.
    bool StartLocked();

    HANDLE m_commandEvent;  // manual reset; set while a command waits for its reply
    HANDLE m_replyEvent;    // auto reset
    LONG m_commandCode = 0;
    LONG m_replyResult = 0;
    std::atomic<HANDLE> m_thread{nullptr};
    INT m_comFlag;
    DWORD m_apartmentFlags;
    std::atomic<DWORD> m_threadId{0};
    CCritSec m_accessLock;  // serialises Start and CallCommand
    CCritSec m_workerLock;  // free for derived threads
    HANDLE m_exitEvent;     // manual reset; set as soon as the body has returned
};
