// The I/O thread of a pipe connection: connection cycles, each reading frames (or raw chunks)
// and writing queued messages with one read and one write outstanding at a time.
//
// Framed reads take whatever the pipe holds, up to the buffer's room, and writes send many small
// frames at once (PipeFrameReader, PipeSendBatch): a stream of small messages then costs a few
// system calls per batch instead of several per message. Frames are still delivered one by one,
// in order, and every message is written whole before the next. Each message passes FilterSend
// once, also when a failed link gives it back to the queue unwritten, and each one whose frame
// went out whole gets OnSent, also when the link fails right after.
//
// A read or write that has to wait is handed to the platform, which completes it on its own
// thread. Such operations are kept small (one byte), so that the bulk of the data is copied here,
// on this connection's thread, and not on the one platform thread all pipes share.
#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <utility>

#include "common/pipes/pipe_connection.h"
#include "common/pipes/pipe_frame_reader.h"
#include "common/pipes/pipe_send_batch.h"
#include "common/pipes/pipe_send_queue.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

namespace {

constexpr DWORD kPollMs = 100;
// Room for many small frames per read; the buffer grows to the longest frame plus the slack.
constexpr DWORD kReceiveBufferSize = 64u << 10;
constexpr DWORD kReceiveSlack = 256;
// The most a raw read takes at once.
constexpr DWORD kRawChunk = 256;
// What an operation that has to wait asks for.
constexpr DWORD kWaitingTransfer = 1;
// How many messages the send step takes off the queue under one lock.
constexpr std::size_t kTakenAtOnce = 64;

}  // namespace

// One connection cycle on one pipe handle: its events, buffers and the state of the read and
// the write in progress.
class CJXPipesConn::IoCycle {
public:
    IoCycle(CJXPipesConn& owner, HANDLE pipe, bool raw, bool reconnect)
        : m_owner(owner), m_pipe(pipe), m_raw(raw), m_reconnect(reconnect) {}
    ~IoCycle() {
        CloseHandle(m_writeDone);
        CloseHandle(m_readDone);
    }
    IoCycle(const IoCycle&) = delete;
    IoCycle& operator=(const IoCycle&) = delete;

    CycleEnd Run();

private:
    enum class Step { kOk, kLinkFailed };

    bool Prepare();
    Step Receive();
    // Hands on what has been read; *paused tells that it stopped because reading was paused.
    Step Deliver(bool* paused);
    Step ReadMore();
    Step SendQueued();
    void FillBatch();
    Step WriteMore();
    // Counts `bytes` more written and calls OnSent for every message now written whole.
    void Written(DWORD bytes);
    // Cancels the read and the write in progress and waits for them; a write that finished
    // before the cancel still counts.
    void SettleIo();
    void LinkFailed();
    void Finish();
    bool ReadingEnabled() const { return !m_owner.m_readingPaused.load(); }

    CJXPipesConn& m_owner;
    HANDLE m_pipe;
    const bool m_raw;
    const bool m_reconnect;

    HANDLE m_readDone = nullptr;
    HANDLE m_writeDone = nullptr;
    // Stop, read done, and send queued or (while a write is outstanding) write done: the wait
    // answers the lowest signalled index, so reads win over writes.
    HANDLE m_waitSet[3] = {};

    PipeFrameReader m_reader;
    std::array<BYTE, kRawChunk> m_rawBuffer{};
    DWORD m_rawReceived = 0;
    bool m_readPending = false;
    OVERLAPPED m_readOverlapped{};

    PipeSendBatch m_batch;
    std::deque<PipeSendQueue::Taken> m_taken;  // taken off the queue, not yet in the batch
    ComPtr<CJXPipesMsg> m_nextMessage;         // let through, but no room in the batch
    bool m_writePending = false;
    bool m_pipeFull = false;  // the last write took less than it was given
    OVERLAPPED m_writeOverlapped{};
};

bool CJXPipesConn::IoCycle::Prepare() {
    m_readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_writeDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_readDone == nullptr || m_writeDone == nullptr || !m_batch.Init() ||
        (!m_raw && !m_reader.Reset(kReceiveBufferSize, kReceiveSlack, kMaxPipeFrameBody))) {
        return false;
    }
    m_readOverlapped.hEvent = m_readDone;
    m_writeOverlapped.hEvent = m_writeDone;
    m_waitSet[0] = m_owner.m_stopEvent;
    m_waitSet[1] = m_readDone;
    m_waitSet[2] = m_owner.m_sendQueuedEvent;
    // The first pass starts a read and looks at the queue, which may hold messages from before.
    SetEvent(m_readDone);
    SetEvent(m_owner.m_sendQueuedEvent);
    return true;
}

CJXPipesConn::CycleEnd CJXPipesConn::IoCycle::Run() {
    if (!Prepare()) {
        // A link that never came up: no OnConnect, so no OnDisconnect either.
        ResetEvent(m_owner.m_activeEvent);
    } else if (m_owner.IsSet(m_owner.m_activeEvent)) {
        m_owner.OnConnect();
    }
    CycleEnd end = CycleEnd::kStop;
    for (;;) {
        if (m_owner.IsSet(m_owner.m_stopEvent)) {
            end = CycleEnd::kStop;
            break;
        }
        if (!m_owner.IsSet(m_owner.m_activeEvent)) {
            if (m_reconnect) {
                end = CycleEnd::kReconnect;
                break;
            }
            m_owner.Wait(1, &m_owner.m_stopEvent, FALSE, kPollMs);
            continue;
        }
        if (!ReadingEnabled()) {
            HANDLE handles[] = {m_owner.m_stopEvent, m_owner.m_readingEnabledEvent};
            m_owner.Wait(2, handles, FALSE, kPollMs);
            continue;
        }
        Step step = Step::kOk;
        switch (m_owner.Wait(3, m_waitSet, FALSE, kPollMs)) {
            case WAIT_OBJECT_0 + 1:
                step = Receive();
                break;
            case WAIT_OBJECT_0 + 2:
                step = SendQueued();
                break;
            default:
                break;
        }
        if (step == Step::kLinkFailed) {
            LinkFailed();
        }
    }
    Finish();
    return end;
}

void CJXPipesConn::IoCycle::SettleIo() {
    if (!m_readPending && !m_writePending) {
        return;
    }
    CancelIo(m_pipe);
    DWORD bytes = 0;
    if (m_readPending) {
        m_readPending = false;
        // A raw read that completed before the cancel took bytes out of the pipe; they are
        // handed on, or they would be lost with no one knowing.
        if (GetOverlappedResult(m_pipe, &m_readOverlapped, &bytes, TRUE) && m_raw && bytes != 0) {
            m_owner.OnRawData(m_rawBuffer.data(), bytes);
        }
    }
    if (m_writePending) {
        m_writePending = false;
        m_waitSet[2] = m_owner.m_sendQueuedEvent;
        if (GetOverlappedResult(m_pipe, &m_writeOverlapped, &bytes, TRUE)) {
            Written(bytes);
        }
    }
}

// Nothing more is read or written on a failed link; its last sends are settled before the user
// hears of the failure, so OnSent never follows OnDisconnect.
void CJXPipesConn::IoCycle::LinkFailed() {
    SettleIo();
    ResetEvent(m_owner.m_activeEvent);
    m_owner.OnDisconnect();
}

void CJXPipesConn::IoCycle::Finish() {
    SettleIo();
    if (m_owner.IsSet(m_owner.m_activeEvent)) {
        m_owner.OnDisconnect();
    }
    ResetEvent(m_owner.m_activeEvent);
    // A message written in part is dropped; those not yet begun go back to the queue for the
    // next link, marked when the filter has let them through already.
    std::deque<ComPtr<CJXPipesMsg>> unstarted;
    m_batch.TakeUnstarted(&unstarted);
    if (m_nextMessage) {
        unstarted.push_back(std::move(m_nextMessage));
    }
    std::deque<PipeSendQueue::Taken> unwritten;
    for (ComPtr<CJXPipesMsg>& message : unstarted) {
        unwritten.push_back({std::move(message), true});
    }
    std::move(m_taken.begin(), m_taken.end(), std::back_inserter(unwritten));
    m_taken.clear();
    CAutoLock lock(&m_owner.m_sendLock);
    m_owner.m_sendQueue.ReturnToFront(std::move(unwritten));
}

CJXPipesConn::IoCycle::Step CJXPipesConn::IoCycle::Receive() {
    if (m_readPending) {
        m_readPending = false;
        DWORD bytes = 0;
        if (!GetOverlappedResult(m_pipe, &m_readOverlapped, &bytes, TRUE)) {
            return Step::kLinkFailed;
        }
        if (m_raw) {
            m_rawReceived = bytes;
        } else {
            m_reader.Received(bytes);
        }
    }
    for (;;) {
        bool paused = false;
        if (Deliver(&paused) == Step::kLinkFailed) {
            return Step::kLinkFailed;
        }
        if (paused) {
            // Come back here once reading is resumed.
            SetEvent(m_readDone);
            return Step::kOk;
        }
        Step step = ReadMore();
        if (step != Step::kOk || m_readPending) {
            return step;
        }
    }
}

CJXPipesConn::IoCycle::Step CJXPipesConn::IoCycle::Deliver(bool* paused) {
    if (m_raw) {
        if (m_rawReceived != 0) {
            const DWORD count = std::exchange(m_rawReceived, 0);
            if (FAILED(m_owner.OnRawData(m_rawBuffer.data(), count))) {
                return Step::kLinkFailed;
            }
            *paused = !ReadingEnabled();
        }
        return Step::kOk;
    }
    for (;;) {
        const BYTE* body = nullptr;
        UINT length = 0;
        switch (m_reader.NextFrame(&body, &length)) {
            case PipeFrameReader::Next::kNeedMore:
                return Step::kOk;
            case PipeFrameReader::Next::kTooLong:
                return Step::kLinkFailed;
            case PipeFrameReader::Next::kFrame:
                break;
        }
        if (FAILED(m_owner.OnFrame(body, length))) {
            return Step::kLinkFailed;
        }
        if (!ReadingEnabled()) {
            *paused = true;
            return Step::kOk;
        }
    }
}

// Starts the next read; when it completes at once its bytes are counted and m_readPending stays
// false.
CJXPipesConn::IoCycle::Step CJXPipesConn::IoCycle::ReadMore() {
    BYTE* where = m_rawBuffer.data();
    DWORD room = kRawChunk;
    if (!m_raw && !m_reader.PrepareRead(&where, &room)) {
        return Step::kLinkFailed;
    }
    // Raw data is handed on as soon as any arrives; framed reads take what is waiting. Either way
    // a read that has to wait asks for a single byte (also when the peek fails).
    DWORD available = 0;
    if (!PeekNamedPipe(m_pipe, nullptr, 0, nullptr, &available, nullptr)) {
        available = 0;
    }
    const DWORD want = std::clamp<DWORD>(available, kWaitingTransfer, room);
    DWORD bytes = 0;
    if (ReadFile(m_pipe, where, want, &bytes, &m_readOverlapped)) {
        if (m_raw) {
            m_rawReceived = bytes;
        } else {
            m_reader.Received(bytes);
        }
        return Step::kOk;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
        m_readPending = true;
        return Step::kOk;
    }
    return Step::kLinkFailed;
}

CJXPipesConn::IoCycle::Step CJXPipesConn::IoCycle::SendQueued() {
    if (m_writePending) {
        m_writePending = false;
        m_waitSet[2] = m_owner.m_sendQueuedEvent;
        DWORD bytes = 0;
        if (!GetOverlappedResult(m_pipe, &m_writeOverlapped, &bytes, TRUE)) {
            return Step::kLinkFailed;
        }
        Written(bytes);
    }
    for (;;) {
        if (m_batch.IsWritten()) {
            m_batch.Clear();
            FillBatch();
            if (m_batch.IsEmpty()) {
                return Step::kOk;
            }
        }
        Step step = WriteMore();
        if (step != Step::kOk || m_writePending) {
            return step;
        }
    }
}

// Takes messages off the queue into the batch until it is full or the queue is empty; the
// filter sees each one as it is taken, unless it has let it through on an earlier link.
void CJXPipesConn::IoCycle::FillBatch() {
    for (;;) {
        ComPtr<CJXPipesMsg> message = std::move(m_nextMessage);
        if (!message) {
            if (m_taken.empty()) {
                // Several at a time, so that the lock is taken once for many small messages.
                CAutoLock lock(&m_owner.m_sendLock);
                m_owner.m_sendQueue.TakeFront(kTakenAtOnce, &m_taken);
            }
            if (m_taken.empty()) {
                return;
            }
            PipeSendQueue::Taken taken = std::move(m_taken.front());
            m_taken.pop_front();
            message = std::move(taken.message);
            if (!taken.filtered && m_owner.FilterSend(message.Get()) == 1) {
                continue;
            }
        }
        if (!m_batch.Add(message)) {
            m_nextMessage = std::move(message);
            return;
        }
    }
}

// Starts the next write; when it completes at once its bytes are counted and m_writePending
// stays false.
CJXPipesConn::IoCycle::Step CJXPipesConn::IoCycle::WriteMore() {
    const DWORD size = m_pipeFull ? kWaitingTransfer : m_batch.UnwrittenSize();
    DWORD bytes = 0;
    if (WriteFile(m_pipe, m_batch.UnwrittenData(), size, &bytes, &m_writeOverlapped)) {
        m_pipeFull = bytes < size;
        Written(bytes);
        return Step::kOk;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
        m_writePending = true;
        m_pipeFull = false;
        m_waitSet[2] = m_writeDone;
        return Step::kOk;
    }
    return Step::kLinkFailed;
}

void CJXPipesConn::IoCycle::Written(DWORD bytes) {
    m_batch.Written(bytes);
    while (ComPtr<CJXPipesMsg> message = m_batch.TakeWrittenWhole()) {
        m_owner.OnSent(message.Get());
    }
}

DWORD CJXPipesConn::ThreadProc() {
    const CString name = m_name;
    const INT role = m_role;
    const bool reconnect = m_reconnect != 0;
    const bool raw = m_raw != 0;
    OnThreadStart();
    bool firstCycle = true;
    for (;;) {
        SetEvent(m_activeEvent);
        if (firstCycle) {
            SetEvent(m_cycleBegunEvent);
            firstCycle = false;
        }
        while (m_pipe.load() == nullptr) {
            if (IsSet(m_stopEvent)) {
                ResetEvent(m_activeEvent);
                OnThreadExit();
                ClosePipe();
                return 0;
            }
            HANDLE pipe = nullptr;
            if (OpenPipe(&pipe, name, role, m_stopEvent) == S_OK) {
                m_pipe.store(pipe);
            }
        }
        CycleEnd end;
        {
            IoCycle cycle(*this, m_pipe.load(), raw, reconnect);
            end = cycle.Run();
        }
        if (end == CycleEnd::kStop) {
            OnThreadExit();
            ClosePipe();
            return 0;
        }
        if (HANDLE pipe = m_pipe.exchange(nullptr)) {
            CloseHandle(pipe);
        }
    }
}
