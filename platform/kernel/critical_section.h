// Critical sections: in-process locks that the owning thread may enter again (each enter is
// matched by a leave). Null pointers are ignored (TryEnterCriticalSection answers FALSE).
//
// Waiters are let in in no particular order. A lock that served its waiters in turn was measured
// against this one (bench/critical_section_bench.cpp): with more threads than cores, as on a
// two-core machine with the render, writer, decoder and browser threads, every pass of a fair lock
// waits for the next waiter to be scheduled, and it passed the lock 20 to 200 times less often;
// a thread waiting behind one that holds the lock nearly all the time still got in within a
// fraction of a millisecond.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/base/types.h"

struct CRITICAL_SECTION {
    std::mutex mutex;
    std::atomic<std::thread::id> owner{};   // set and cleared by the owner only
    unsigned recursion = 0;                 // the owner's enters not yet left; the owner's alone
    std::atomic<std::uint32_t> waiting{0};  // threads blocked in EnterCriticalSection
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

// The lock is ready from construction; these keep the platform's life cycle for callers.
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

class CCritSec;
namespace haldor::kernel_testing {
CRITICAL_SECTION& SectionOf(CCritSec& lock);  // critical_section_testing.h
}

// A lock's place in the program's lock order: a thread that holds ranked locks takes another
// ranked lock only when its rank is higher than theirs (the same lock may be entered again).
// Rank 0 has no place and is never checked. The name says which lock a report is about.
struct LockRank {
    int rank = 0;
    const char* name = "";
};

namespace haldor::kernel {
// Debug builds keep each thread's ranked locks and stop the program, naming both locks, when one
// is entered out of order: an order that could dead-lock fails the first test that takes it,
// whatever the threads do at the time. Release builds check nothing.
#ifndef NDEBUG
void NoteRankedLockEntering(const CCritSec* lock, const LockRank& rank);
void NoteRankedLockEntered(const CCritSec* lock, const LockRank& rank);
void NoteRankedLockLeft(const CCritSec* lock);
#endif
}  // namespace haldor::kernel

// A critical section as an object, with its place in the lock order when it has one.
class CCritSec {
public:
    CCritSec() = default;
    explicit CCritSec(LockRank rank) : rank_(rank) {}
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    void Lock() {
#ifndef NDEBUG
        if (rank_.rank != 0) {
            haldor::kernel::NoteRankedLockEntering(this, rank_);
        }
#endif
        EnterCriticalSection(&section_);
    }
    // Enters only when no other thread holds the lock; each success is matched by Unlock. A try
    // cannot dead-lock, so it is never out of order.
    BOOL TryLock() {
        const BOOL entered = TryEnterCriticalSection(&section_);
#ifndef NDEBUG
        if (entered && rank_.rank != 0) {
            haldor::kernel::NoteRankedLockEntered(this, rank_);
        }
#endif
        return entered;
    }
    void Unlock() {
#ifndef NDEBUG
        if (rank_.rank != 0) {
            haldor::kernel::NoteRankedLockLeft(this);
        }
#endif
        LeaveCriticalSection(&section_);
    }

private:
    friend CRITICAL_SECTION& haldor::kernel_testing::SectionOf(CCritSec& lock);

    CRITICAL_SECTION section_;
    LockRank rank_;
};

// Holds a CCritSec for its own lifetime.
class CAutoLock {
public:
    explicit CAutoLock(CCritSec* lock) : lock_(lock) {
        if (lock_ != nullptr) {
            lock_->Lock();
        }
    }
    ~CAutoLock() {
        if (lock_ != nullptr) {
            lock_->Unlock();
        }
    }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCritSec* lock_;
};
