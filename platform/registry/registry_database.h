// The process's connection to the registry database: opening, checking, and replacing a
// damaged file. Internal to the registry.
//
// One connection serves the whole process; every use holds Database::Lock(), and every call
// runs through Run(). SQLite's own locking (write-ahead log) keeps processes apart: a call that
// finds another process writing does not wait inside SQLite, which would keep the lock, and
// with it every other thread, until the other process is done. Run() waits without the lock.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/base/types.h"

namespace haldor::registry {

// The Win32 error that stands for an SQLite result code.
DWORD Win32ErrorFromSqlite(int code);

class Database {
public:
    static Database& Instance();

    std::unique_lock<std::mutex> Lock();

    // Runs `attempt` with the lock held and the connection open, and answers what it answers.
    // An attempt that meets another process's write (SQLITE_BUSY, through Fail) is run again,
    // after a pause without the lock, until kBusyDeadlineMs have passed on the platform clock;
    // then its error stands. Called without the lock.
    DWORD Run(const std::function<DWORD()>& attempt);

    // The rest is called with the lock held.

    // Opens the connection when it is closed: creates the per-user folder and the database
    // (mode 0600), checks it, and moves a damaged one aside for a new one. An open connection
    // whose file another process has moved aside meanwhile is closed, and the file now in its
    // place is opened.
    DWORD Open();
    void Close();
    sqlite3* connection() const { return connection_; }
    // Counts the connections opened; key ids of one connection mean nothing to the next, which
    // may be a new database.
    std::uint64_t generation() const { return generation_; }
    // The database file of the open connection.
    const std::string& path() const { return path_; }

    // The Win32 error for a statement that failed with `code`. A damaged file also closes the
    // connection, so that the next call checks the file again and replaces it; another
    // process's write makes Run() try again.
    DWORD Fail(int code);

    // The virtual-machine instructions the finished statements ran: how much work the calls
    // took, for tests that hold it to a bound.
    void CountWork(int instructions) { work_ += static_cast<std::uint64_t>(instructions); }
    std::uint64_t work() const { return work_; }

    // Test hook: the step after the next `skipSteps` steps answers `code`, once.
    void InjectFailure(int code, int skipSteps);
    // SQLITE_OK, or the injected code when its turn has come.
    int TakeInjectedFailure();

private:
    Database() = default;

    std::mutex mutex_;
    sqlite3* connection_ = nullptr;
    std::uint64_t generation_ = 0;
    std::string path_;
    // Set by Fail() when the attempt in progress met another process's write.
    bool busy_ = false;
    // A damaged file that could not be moved aside is reported once.
    std::string unmovablePath_;
    std::uint64_t work_ = 0;
    int injectedCode_ = 0;
    int injectedSkip_ = -1;
};

}  // namespace haldor::registry
