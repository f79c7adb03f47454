#include "platform/registry/registry_database.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/clock/timed_wait.h"
#include "platform/environment/user_folder.h"
#include "platform/files/standard_error.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_roots.h"
#include "platform/registry/registry_statement.h"

namespace haldor::registry {
namespace {

constexpr const char* kDatabaseFileName = "registry.db";
// How long a call waits for another process's write before it gives up.
constexpr DWORD kBusyDeadlineMs = 10000;
// Pauses between tries grow from the first to the longest.
constexpr DWORD kFirstBusyPauseMs = 1;
constexpr DWORD kLongestBusyPauseMs = 32;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  folded BLOB NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS reg_keys_by_name ON reg_keys(parent, folded);"
    "CREATE TABLE IF NOT EXISTS reg_values("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  key INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  folded BLOB NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS reg_values_by_name ON reg_values(key, folded);"
    // Values enumerate in the order they were made.
    "CREATE INDEX IF NOT EXISTS reg_values_in_order ON reg_values(key, id);";

bool IsDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int Exec(sqlite3* connection, const char* sql) {
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
}

// SQLITE_CORRUPT with the first complaint in *problem when the check finds damage.
int CheckIntegrity(sqlite3* connection, std::string* problem) {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(connection, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(check);
        if (code == SQLITE_ROW) {
            const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            std::string text = answer != nullptr ? answer : "";
            code = text == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (code != SQLITE_OK) {
                // One line for the log.
                for (char& ch : text) {
                    ch = ch == '\n' ? ' ' : ch;
                }
                *problem = text;
            }
        }
    }
    sqlite3_finalize(check);
    return code;
}

int InsertRoots(sqlite3* connection) {
    sqlite3_stmt* insert = nullptr;
    int code = sqlite3_prepare_v2(
        connection, "INSERT OR IGNORE INTO reg_keys(id, parent, name, folded) VALUES(?, 0, ?, ?)",
        -1, &insert, nullptr);
    for (const RootKey& root : RootKeys()) {
        if (code != SQLITE_OK) {
            break;
        }
        sqlite3_bind_int64(insert, 1, root.id);
        BindBlob(insert, 2, NameBytes(root.name));
        BindBlob(insert, 3, FoldedNameBytes(root.name));
        code = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(connection);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return code;
}

int CreateSchema(sqlite3* connection) {
    int code = Exec(connection, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) {
        return code;
    }
    code = Exec(connection, kSchema);
    if (code == SQLITE_OK) {
        code = InsertRoots(connection);
    }
    if (code == SQLITE_OK) {
        code = Exec(connection, "COMMIT");
    }
    if (code != SQLITE_OK) {
        Exec(connection, "ROLLBACK");
    }
    return code;
}

// Opens and checks the database at `path`. On failure *problem says why, for the log.
int Connect(const std::string& path, sqlite3** result, std::string* problem) {
    // Made here rather than by SQLite so that the file is private from the start; SQLite gives
    // its log files the same mode.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return SQLITE_CANTOPEN;
    }
    close(fd);

    sqlite3* connection = nullptr;
    int code =
        sqlite3_open_v2(path.c_str(), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // No busy handler: SQLITE_BUSY comes back at once, and Database::Run waits.
    if (code == SQLITE_OK) {
        code = CheckIntegrity(connection, problem);
    }
    if (code == SQLITE_OK) {
        // NORMAL keeps the database whole through any crash; RegFlushKey makes it durable.
        code = Exec(connection, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    }
    if (code == SQLITE_OK) {
        code = CreateSchema(connection);
    }
    if (code != SQLITE_OK) {
        if (problem->empty()) {
            *problem = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
        }
        sqlite3_close_v2(connection);
        return code;
    }
    *result = connection;
    return SQLITE_OK;
}

// Rename without ever replacing a file that is there already.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    // File systems without that flag: a new link fails as well when the name is taken.
    return link(from.c_str(), to.c_str()) == 0 ? unlink(from.c_str()) : -1;
}

// Renames the damaged database to the first free "<path>.corrupt-N", taking its log along.
bool MoveAside(const std::string& path, std::string* keptAs) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        if (MoveNoReplace(path, target) == 0) {
            std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
            // The shared-memory index is rebuilt from the log; a stale one must not stay.
            unlink((path + "-shm").c_str());
            *keptAs = target;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

void WriteLine(const std::string& line) {
    WriteStandardError(line.data(), line.size());
}

// Held while a process opens, checks and perhaps replaces the database, so that two processes
// that find it damaged at the same moment do not both move files aside. Best effort: without
// the lock file the open goes on unguarded.
class OpenLock {
public:
    explicit OpenLock(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~OpenLock() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;

private:
    int fd_;
};

// Waits `milliseconds` on the platform clock: real time, or until the manual clock has moved
// that far.
void Pause(DWORD milliseconds) {
    TimedWait pause(milliseconds);
    while (!pause.Expired()) {
        pollfd wake{pause.WakeFd(), POLLIN, 0};
        const nfds_t count = pause.WakeFd() >= 0 ? 1 : 0;
        if (poll(&wake, count, pause.PollTimeoutMs()) > 0) {
            pause.ConsumeWake();
        }
    }
}

}  // namespace

DWORD Win32ErrorFromSqlite(int code) {
    switch (code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return ERROR_SUCCESS;
        case SQLITE_NOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return ERROR_BADDB;
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_REGISTRY_IO_FAILED;
    }
}

Database& Database::Instance() {
    // Never destroyed: threads may still use the registry while the process exits.
    static Database* const database = new Database;
    return *database;
}

std::unique_lock<std::mutex> Database::Lock() {
    return std::unique_lock(mutex_);
}

DWORD Database::Run(const std::function<DWORD()>& attempt) {
    const ULONGLONG deadline = GetTickCount64() + kBusyDeadlineMs;
    DWORD pauseMs = kFirstBusyPauseMs;
    for (;;) {
        {
            const auto lock = Lock();
            busy_ = false;
            DWORD error = Open();
            if (error == ERROR_SUCCESS) {
                error = attempt();
            }
            const ULONGLONG now = GetTickCount64();
            if (error == ERROR_SUCCESS || !busy_ || now >= deadline) {
                return error;
            }
            pauseMs = static_cast<DWORD>(std::min<ULONGLONG>(pauseMs, deadline - now));
        }
        Pause(pauseMs);
        pauseMs = std::min(pauseMs * 2, kLongestBusyPauseMs);
    }
}

DWORD Database::Open() {
    if (connection_ != nullptr) {
        // Renamed or unlinked since it was opened. On close SQLite sees that too, and leaves
        // the log and index files, whose names belong to the new database now, alone.
        int moved = 0;
        sqlite3_file_control(connection_, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
        if (moved == 0) {
            return ERROR_SUCCESS;
        }
        Close();
    }
    std::string folder;
    if (DWORD error = environment::CreateUserFolder(&folder); error != ERROR_SUCCESS) {
        return error;
    }
    const std::string path = folder + "/" + kDatabaseFileName;
    OpenLock lock(path + ".lock");
    // A second round only follows a damaged file that was moved aside.
    for (int round = 0; round < 2; ++round) {
        std::string problem;
        sqlite3* connection = nullptr;
        const int code = Connect(path, &connection, &problem);
        if (code == SQLITE_OK) {
            connection_ = connection;
            path_ = path;
            ++generation_;
            return ERROR_SUCCESS;
        }
        if (!IsDamage(code)) {
            return Fail(code);
        }
        std::string keptAs;
        if (!MoveAside(path, &keptAs)) {
            if (unmovablePath_ != path) {
                unmovablePath_ = path;
                WriteLine("haldor: the registry database " + path + " is damaged (" + problem +
                          ") and cannot be moved aside: " + std::strerror(errno) + "\n");
            }
            return ERROR_BADDB;
        }
        WriteLine("haldor: the registry database " + path + " is damaged (" + problem +
                  "); it is kept as " + keptAs + " and an empty registry takes its place\n");
    }
    return ERROR_BADDB;
}

void Database::Close() {
    if (connection_ != nullptr) {
        sqlite3_close_v2(connection_);
        connection_ = nullptr;
        path_.clear();
    }
}

DWORD Database::Fail(int code) {
    if ((code & 0xFF) == SQLITE_BUSY) {
        busy_ = true;
    }
    if (IsDamage(code)) {
        Close();
    }
    return Win32ErrorFromSqlite(code);
}

void Database::InjectFailure(int code, int skipSteps) {
    injectedCode_ = code;
    injectedSkip_ = skipSteps;
}

int Database::TakeInjectedFailure() {
    if (injectedSkip_ < 0) {
        return SQLITE_OK;
    }
    if (injectedSkip_-- > 0) {
        return SQLITE_OK;
    }
    return injectedCode_;
}

}  // namespace haldor::registry
