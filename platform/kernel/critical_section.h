// Critical sections: in-process locks that the owning thread may enter again (each enter is
// matched by a leave). Null pointers are ignored (TryEnterCriticalSection answers FALSE).
//
// Threads get in in the order they asked. A thread that holds a lock nearly all the time and
// leaves it only briefly (the render thread between two frames) would otherwise take it again
// before a woken waiter runs, and starve the user interface.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/base/types.h"

struct CRITICAL_SECTION {
    std::mutex state;  // guards the fields below
    std::condition_variable turnChanged;
    std::thread::id owner;
    unsigned recursion = 0;
    std::uint64_t nextTicket = 0;  // handed to the next thread that asks
    std::uint64_t serving = 0;     // the ticket that holds the lock, or may take it now
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

// The lock is ready from construction; these keep the platform's life cycle for callers.
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

// A critical section as an object.
class CCritSec {
public:
    CCritSec() = default;
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    void Lock() { EnterCriticalSection(&section_); }
    // Enters only when no other thread holds the lock; each success is matched by Unlock.
    BOOL TryLock() { return TryEnterCriticalSection(&section_); }
    void Unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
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
