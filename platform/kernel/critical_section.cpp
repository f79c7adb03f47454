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
    if (!section->mutex.try_lock()) {
        section->waiting.fetch_add(1, std::memory_order_relaxed);
        section->mutex.lock();
        section->waiting.fetch_sub(1, std::memory_order_relaxed);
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
    if (!section->mutex.try_lock()) {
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
    section->mutex.unlock();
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
    return section.waiting.load(std::memory_order_acquire);
}

CRITICAL_SECTION& SectionOf(CCritSec& lock) {
    return lock.section_;
}

}  // namespace haldor::kernel_testing
