// The completion of overlapped pipe operations. Internal to platform/ipc.
//
// One lock guards all pipe I/O state: the pending operations and the sockets of the pipe ends.
// Every attempt at an operation is one non-blocking system call made under that lock, so an
// attempt never races with a cancellation or a close. Operations that would block wait in a
// list; the completion thread polls their sockets and retries each one when its socket is
// ready, then stores the result in its OVERLAPPED and sets its event.
#pragma once

#include <poll.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/base/types.h"
#include "platform/ipc/overlapped_io.h"

namespace haldor::ipc {

enum class IoKind { kRead, kWrite, kAccept };

// What an operation works on: a pipe end. Called with the I/O lock held.
class IoTarget {
public:
    // The descriptor and events to poll for before retrying an operation of `kind`.
    virtual pollfd PollFor(IoKind kind) const = 0;
    // One non-blocking attempt: ERROR_SUCCESS with *transferred set, ERROR_IO_PENDING when it
    // would block, or the error that ends the operation.
    virtual DWORD Attempt(IoKind kind, void* buffer, DWORD size, DWORD* transferred) = 0;

protected:
    ~IoTarget() = default;
};

class IoEngine {
public:
    static IoEngine& Get();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

    // With the lock held: starts an operation on `target`. It is tried at once unless an
    // earlier operation of the same kind on the same target is still pending (operations of one
    // kind complete in the order they were started). Answers ERROR_SUCCESS when it completed
    // (*transferred set, event set), ERROR_IO_PENDING when it waits, or the error that failed it
    // at once (stored in the OVERLAPPED; the event is left as it is).
    DWORD Start(IoTarget* target, IoKind kind, void* buffer, DWORD size, OVERLAPPED* overlapped,
                DWORD* transferred);

    // With the lock held: completes every pending operation of `target` (of any kind when
    // `kind` is null) with ERROR_OPERATION_ABORTED.
    void Cancel(IoTarget* target, const IoKind* kind = nullptr);

    // With the lock held (by `lock`): waits until the operation of `overlapped` is no longer
    // pending.
    void WaitForCompletion(std::unique_lock<std::mutex>& lock, const OVERLAPPED* overlapped);

private:
    struct PendingIo {
        std::uint64_t id;
        IoTarget* target;
        IoKind kind;
        void* buffer;
        DWORD size;
        OVERLAPPED* overlapped;
    };

    IoEngine();
    bool HasPending(const IoTarget* target, IoKind kind) const;
    void Complete(OVERLAPPED* overlapped, DWORD error, DWORD transferred);
    void Wake();
    void Run();
    void RetryReady(const std::vector<pollfd>& polled, const std::vector<std::uint64_t>& ids);

    std::mutex mutex_;
    std::condition_variable completed_;
    std::vector<PendingIo> pending_;
    std::uint64_t nextId_ = 1;
    int wakeFd_;
    bool threadStarted_ = false;
};

}  // namespace haldor::ipc
