// CJXPipesConn: one end of a named pipe with its own I/O thread. It adopts an open pipe handle,
// opens a pipe as a client or creates one as a server, reads framed messages (pipe_message.h)
// or raw bytes, writes queued messages in order and, when asked, reconnects after the link
// breaks.
//
// Users derive from it and override the callbacks, which all run on the I/O thread. Each
// connection cycle that gets a pipe handle calls OnConnect once and then OnDisconnect once.
// A derived class calls Disconnect(0) in its own destructor: its callbacks must not run while
// it is being destroyed.
//
// Queued messages are written in order, each one whole. When a link fails, what was written of
// it is lost; messages not yet begun stay queued for the next link.
#pragma once

#include <atomic>

#include "common/pipes/pipe_connect.h"
#include "common/pipes/pipe_message.h"
#include "common/pipes/pipe_send_queue.h"
#include "common/threads/worker_thread.h"
#include "platform/com/com_object.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

// What Send answers when the send queue is full (ERROR_NOT_ENOUGH_QUOTA).
constexpr HRESULT E_PIPE_SEND_QUEUE_FULL = HRESULT_FROM_WIN32(1816);

class CJXPipesConn : public ComObject<IUnknown>, public CAMThread2, public CJXPipesConnect {
public:
    // `comFlag`: the I/O thread initialises COM (multithreaded apartment).
    explicit CJXPipesConn(INT comFlag);
    ~CJXPipesConn() override;

    // Adopts `pipe` (may be null: the I/O thread then opens `name` itself, as a client when
    // `role` is non-zero, otherwise by creating server instances). Without a name, reconnect is
    // off and the role is 1. Ends a running I/O thread first and empties the queue; returns once
    // the new I/O thread has begun its first cycle. E_FAIL when the thread cannot be created;
    // the handle then stays with the connection until the next Disconnect.
    virtual HRESULT Attach(HANDLE pipe, LPCWSTR name, INT reconnect, INT role);
    // Opens the client end of `name` on the calling thread, waiting while the pipe is busy for
    // up to `timeoutMs` (0: one wait of the pipe's default, then one more try; INFINITE: no
    // limit), then starts the I/O thread on it. E_FAIL for any other open error, a wait that
    // failed or ran out, or a pipe that cannot be put in byte mode.
    virtual HRESULT Connect(LPCWSTR name, DWORD timeoutMs, INT reconnect);
    // Attach without a handle: S_OK as soon as the I/O thread runs, before any peer is there.
    virtual HRESULT Listen(LPCWSTR name, INT reconnect, INT role);
    // Stops the I/O thread (`mode` as CAMThread2::Stop), closes the pipe handle and releases
    // every queued message; always S_OK. A mode that does not wait leaves the stop request
    // standing, so the thread still ends; its pipe handle is then closed by the next Disconnect
    // that waits (Attach, Connect, Listen and the destructor all do).
    virtual HRESULT Disconnect(LONG mode);
    virtual CString GetName();
    // Queues a message for writing (a null message is ignored): it is written whenever the I/O
    // thread next has a link. S_OK, or E_PIPE_SEND_QUEUE_FULL when the queue is at its bounds
    // (PipeSendQueue); the message is then not queued. Never blocks on the pipe.
    virtual HRESULT Send(CJXPipesMsg* message);
    // While paused, the I/O thread neither reads nor writes. The results are those of the event
    // calls.
    virtual BOOL PauseReading();
    virtual BOOL ResumeReading();
    // Takes one received frame body apart and hands its message to OnMessage; malformed bodies
    // are dropped and the link stays up. A negative result drops the link.
    virtual HRESULT OnFrame(const BYTE* body, UINT length);
    // Raw mode: each chunk read, at most 256 bytes. A negative result drops the link.
    virtual HRESULT OnRawData(const BYTE* bytes, UINT length);
    // One message: the NUL-terminated header and the payload (null when there is none), valid
    // only during the call. A negative result drops the link.
    virtual HRESULT OnMessage(const WCHAR* header, const BYTE* payload, UINT length);
    virtual void OnThreadStart();
    virtual void OnConnect();
    // Every wait of the I/O thread goes through here.
    virtual DWORD Wait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
    virtual void OnDisconnect();
    virtual void OnThreadExit();
    // Asked once for each queued message, also for one that a failed link gives back to the
    // queue unwritten. 1: the message is released unwritten and the next one taken.
    virtual INT FilterSend(CJXPipesMsg* message);
    // Called once a message has been written whole, also when the link fails right after (and
    // then before OnDisconnect); the result is not used.
    virtual INT OnSent(CJXPipesMsg* message);

    // Builds a message of `header` with a copy of `bytes` bytes of `data` (no payload when
    // `data` is null) and sends it. E_OUTOFMEMORY, SetHeader's errors or Send's.
    HRESULT SendData(LPCWSTR header, UINT bytes, const void* data);

    // True while a link is up or being opened: set at the start of every cycle, reset when the
    // link fails or the thread stops.
    bool IsActive();
    // The process id of the peer at the other end of the current link (of the client, on a
    // server instance). FALSE when there is no link.
    BOOL GetClientProcessId(DWORD* processId);

    // Set before starting: no framing; every chunk read goes to OnRawData.
    INT m_raw = 0;

    DWORD ThreadProc() override;

protected:
    // Guards m_sendQueue only; the I/O thread holds it just while taking the head.
    CCritSec m_sendLock;
    PipeSendQueue m_sendQueue;

private:
    class IoCycle;
    enum class CycleEnd { kStop, kReconnect };

    // Stores what the next I/O thread starts with and starts it; see Attach.
    HRESULT StartIoThread(HANDLE pipe, LPCWSTR name, INT reconnect, INT role);
    void EmptySendQueue();
    bool IsSet(HANDLE event);

    HANDLE m_activeEvent;          // manual reset
    HANDLE m_readingEnabledEvent;  // manual reset, created set
    // Mirrors the reading-enabled event, so that the I/O thread tests it between frames without
    // a system call.
    std::atomic<bool> m_readingPaused{false};
    std::atomic<HANDLE> m_pipe{nullptr};
    CString m_name;
    INT m_reconnect = 0;
    INT m_role = 1;
    HANDLE m_sendQueuedEvent;  // auto reset
    HANDLE m_stopEvent;        // manual reset
    HANDLE m_cycleBegunEvent;  // auto reset; tells Attach that the first cycle has begun
};
