#include "platform/kernel/critical_section.h"

#include "platform/kernel/critical_section_testing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

void InitializeCriticalSection(CRITICAL_SECTION*) {}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

namespace {

// Only the owner ever stores its own id, so a thread that reads its own id owns the lock, however
// stale the value another thread reads.
bool HeldByThisThread(const CRITICAL_SECTION& section) {
    return section.owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void TakeOwnership(CRITICAL_SECTION& section) {
    section.owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    section.recursion = 1;
}

}  // namespace

void EnterCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return;
    }
    if (HeldByThisThread(*section)) {
        ++section->recursion;
        return;
    }
    const std::uint32_t ticket = section->nextTicket.fetch_add(1, std::memory_order_relaxed);
    for (std::uint32_t now = section->serving.load(std::memory_order_acquire); now != ticket;
         now = section->serving.load(std::memory_order_acquire)) {
        section->serving.wait(now, std::memory_order_acquire);
    }
    TakeOwnership(*section);
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return FALSE;
    }
    if (HeldByThisThread(*section)) {
        ++section->recursion;
        return TRUE;
    }
    // Free, and nobody queued before us: the next ticket is the one served.
    std::uint32_t ticket = section->serving.load(std::memory_order_acquire);
    if (!section->nextTicket.compare_exchange_strong(ticket, ticket + 1, std::memory_order_acquire,
                                                     std::memory_order_relaxed)) {
        return FALSE;
    }
    TakeOwnership(*section);
    return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr || !HeldByThisThread(*section) || --section->recursion != 0) {
        return;
    }
    section->owner.store(std::thread::id(), std::memory_order_relaxed);
    // Only the owner moves `serving` on, so a plain store of the next ticket is enough.
    section->serving.store(section->serving.load(std::memory_order_relaxed) + 1,
                           std::memory_order_release);
    section->serving.notify_all();
}

#ifndef NDEBUG
namespace haldor::kernel {
namespace {

struct HeldRankedLock {
    const CCritSec* lock;
    LockRank rank;
};

// The ranked locks this thread holds, in the order entered (a re-entered lock once per entry).
thread_local std::vector<HeldRankedLock> t_heldRankedLocks;

}  // namespace

void NoteRankedLockEntering(const CCritSec* lock, const LockRank& rank) {
    // Entering a lock this thread already holds cannot wait, whatever it took since.
    const bool reentered =
        std::any_of(t_heldRankedLocks.begin(), t_heldRankedLocks.end(),
                    [lock](const HeldRankedLock& held) { return held.lock == lock; });
    for (const HeldRankedLock& held : t_heldRankedLocks) {
        if (!reentered && held.rank.rank >= rank.rank) {
            std::fprintf(stderr, "lock order: %s (rank %d) entered while holding %s (rank %d)\n",
                         rank.name, rank.rank, held.rank.name, held.rank.rank);
            std::abort();
        }
    }
    NoteRankedLockEntered(lock, rank);
}

void NoteRankedLockEntered(const CCritSec* lock, const LockRank& rank) {
    t_heldRankedLocks.push_back({lock, rank});
}

void NoteRankedLockLeft(const CCritSec* lock) {
    for (auto held = t_heldRankedLocks.rbegin(); held != t_heldRankedLocks.rend(); ++held) {
        if (held->lock == lock) {
            t_heldRankedLocks.erase(std::next(held).base());
            return;
        }
    }
}

}  // namespace haldor::kernel
#endif

namespace haldor::kernel_testing {

std::size_t ThreadsWaitingFor(CRITICAL_SECTION& section) {
    // Every ticket handed out but the one served: that one holds the lock or has just been let in.
    const std::uint32_t served = section.serving.load(std::memory_order_acquire);
    const std::uint32_t queued = section.nextTicket.load(std::memory_order_acquire) - served;
    return queued == 0 ? 0 : queued - 1;
}

CRITICAL_SECTION& SectionOf(CCritSec& lock) {
    return lock.section_;
}

}  // namespace haldor::kernel_testing
