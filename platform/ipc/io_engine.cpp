#include "platform/ipc/io_engine.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/kernel/events.h"

namespace haldor::ipc {

IoEngine& IoEngine::Get() {
    // Never destroyed: its thread runs until the process ends.
    static IoEngine* const engine = new IoEngine;
    return *engine;
}

IoEngine::IoEngine() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wakeFd_ < 0) {
        // Without it no pending operation could ever complete.
        std::fputs("haldor: cannot create the pipe I/O wake descriptor\n", stderr);
        std::abort();
    }
}

bool IoEngine::HasPending(const IoTarget* target, IoKind kind) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const PendingIo& io) { return io.target == target && io.kind == kind; });
}

DWORD IoEngine::Start(IoTarget* target, IoKind kind, void* buffer, DWORD size,
                      OVERLAPPED* overlapped, DWORD* transferred) {
    overlapped->Internal = STATUS_PENDING;
    overlapped->InternalHigh = 0;
    if (overlapped->hEvent != nullptr) {
        ResetEvent(overlapped->hEvent);
    }
    DWORD error = ERROR_IO_PENDING;
    *transferred = 0;
    if (!HasPending(target, kind)) {
        error = target->Attempt(kind, buffer, size, transferred);
    }
    if (error == ERROR_IO_PENDING) {
        pending_.push_back({nextId_++, target, kind, buffer, size, overlapped});
        if (!threadStarted_) {
            threadStarted_ = true;
            std::thread([this] { Run(); }).detach();
        }
        Wake();
    } else if (error == ERROR_SUCCESS) {
        Complete(overlapped, ERROR_SUCCESS, *transferred);
    } else {
        overlapped->Internal = error;
    }
    return error;
}

void IoEngine::Cancel(IoTarget* target, const IoKind* kind) {
    auto cancelled = [&](const PendingIo& io) {
        return io.target == target && (kind == nullptr || io.kind == *kind);
    };
    for (const PendingIo& io : pending_) {
        if (cancelled(io)) {
            Complete(io.overlapped, ERROR_OPERATION_ABORTED, 0);
        }
    }
    std::erase_if(pending_, cancelled);
    // The completion thread may still poll a descriptor that is about to be closed.
    Wake();
}

void IoEngine::WaitForCompletion(std::unique_lock<std::mutex>& lock, const OVERLAPPED* overlapped) {
    completed_.wait(lock, [&] { return overlapped->Internal != STATUS_PENDING; });
}

void IoEngine::Complete(OVERLAPPED* overlapped, DWORD error, DWORD transferred) {
    overlapped->InternalHigh = transferred;
    overlapped->Internal = error;
    if (overlapped->hEvent != nullptr) {
        SetEvent(overlapped->hEvent);
    }
    completed_.notify_all();
}

void IoEngine::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

void IoEngine::Run() {
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> ids;
    for (;;) {
        {
            auto lock = Lock();
            polled.assign(1, pollfd{wakeFd_, POLLIN, 0});
            ids.clear();
            for (const PendingIo& io : pending_) {
                polled.push_back(io.target->PollFor(io.kind));
                ids.push_back(io.id);
            }
        }
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno != EINTR) {
                // Out of memory or descriptors: try again a little later, never in a hot loop.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            continue;
        }
        if (polled[0].revents != 0) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t n = read(wakeFd_, &count, sizeof count);
        }
        RetryReady(polled, ids);
    }
}

void IoEngine::RetryReady(const std::vector<pollfd>& polled,
                          const std::vector<std::uint64_t>& ids) {
    auto lock = Lock();
    // Only the oldest pending operation of a target and kind may be tried; once one stays
    // pending, the later ones of its kind wait too.
    std::vector<std::pair<const IoTarget*, IoKind>> blocked;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto io = std::find_if(pending_.begin(), pending_.end(),
                               [&](const PendingIo& p) { return p.id == ids[i]; });
        if (io == pending_.end()) {
            continue;  // completed or cancelled meanwhile
        }
        const std::pair<const IoTarget*, IoKind> key{io->target, io->kind};
        if (polled[i + 1].revents == 0 ||
            std::find(blocked.begin(), blocked.end(), key) != blocked.end()) {
            blocked.push_back(key);
            continue;
        }
        DWORD transferred = 0;
        const DWORD error = io->target->Attempt(io->kind, io->buffer, io->size, &transferred);
        if (error == ERROR_IO_PENDING) {
            blocked.push_back(key);
            continue;
        }
        Complete(io->overlapped, error, transferred);
        pending_.erase(io);
    }
}

}  // namespace haldor::ipc
