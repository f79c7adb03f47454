// The process's connection to the registry database: opening, checking, and replacing a
// damaged file. Internal to the registry.
//
// One connection serves the whole process; every use holds Database::Lock(). SQLite's own
// locking (write-ahead log, busy time-out) keeps processes apart.
#pragma once

#include <sqlite3.h>

#include <cstdint>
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

    // The rest is called with the lock held.

    // Opens the connection when it is closed: creates the per-user folder and the database
    // (mode 0600), checks it, and moves a damaged one aside for a new one.
    DWORD Open();
    void Close();
    sqlite3* connection() const { return connection_; }
    // Counts the connections opened; key ids of one connection mean nothing to the next, which
    // may be a new database.
    std::uint64_t generation() const { return generation_; }
    // The database file of the open connection.
    const std::string& path() const { return path_; }

    // The Win32 error for a statement that failed with `code`. A damaged file also closes the
    // connection, so that the next call checks the file again and replaces it.
    DWORD Fail(int code);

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
    // A damaged file that could not be moved aside is reported once.
    std::string unmovablePath_;
    int injectedCode_ = 0;
    int injectedSkip_ = -1;
};

}  // namespace haldor::registry
