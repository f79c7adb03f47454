#include "platform/kernel/critical_section.h"

#include "platform/kernel/critical_section_testing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

void InitializeCriticalSection(CRITICAL_SECTION*) {}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return;
    }
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(section->state);
    if (section->owner == self) {
        ++section->recursion;
        return;
    }
    const std::uint64_t ticket = section->nextTicket++;
    section->turnChanged.wait(lock, [&] { return section->serving == ticket; });
    section->owner = self;
    section->recursion = 1;
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return FALSE;
    }
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard lock(section->state);
    if (section->owner == self) {
        ++section->recursion;
        return TRUE;
    }
    // Free, and nobody queued before us.
    if (section->serving != section->nextTicket) {
        return FALSE;
    }
    ++section->nextTicket;
    section->owner = self;
    section->recursion = 1;
    return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    if (section == nullptr) {
        return;
    }
    {
        std::lock_guard lock(section->state);
        if (section->owner != std::this_thread::get_id() || --section->recursion != 0) {
            return;
        }
        section->owner = std::thread::id();
        ++section->serving;
    }
    section->turnChanged.notify_all();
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
    std::lock_guard lock(section.state);
    const std::uint64_t queued = section.nextTicket - section.serving;
    return static_cast<std::size_t>(section.owner == std::thread::id() ? queued : queued - 1);
}

CRITICAL_SECTION& SectionOf(CCritSec& lock) {
    return lock.section_;
}

}  // namespace haldor::kernel_testing
