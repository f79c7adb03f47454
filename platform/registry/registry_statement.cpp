#include "platform/registry/registry_statement.h"

#include <cstring>

#include "platform/base/hresult.h"
#include "platform/registry/registry_name_fold.h"

namespace haldor::registry {

std::vector<BYTE> NameBytes(std::u16string_view name) {
    std::vector<BYTE> bytes(name.size() * sizeof(char16_t));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), name.data(), bytes.size());
    }
    return bytes;
}

std::vector<BYTE> FoldedNameBytes(std::u16string_view name) {
    std::vector<BYTE> bytes;
    bytes.reserve(name.size() * 2);
    for (char16_t unit : FoldName(name)) {
        bytes.push_back(static_cast<BYTE>(unit >> 8));
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    }
    return bytes;
}

void BindBlob(sqlite3_stmt* statement, int index, std::span<const BYTE> bytes) {
    // A null pointer would bind NULL, not an empty blob.
    if (bytes.empty()) {
        sqlite3_bind_zeroblob(statement, index, 0);
    } else {
        sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
}

Statement::Statement(Database& database, const char* sql) : database_(database) {
    prepared_ = database.connection() == nullptr
                    ? SQLITE_MISUSE
                    : sqlite3_prepare_v2(database.connection(), sql, -1, &statement_, nullptr);
}

Statement::~Statement() {
    if (statement_ != nullptr) {
        database_.CountWork(sqlite3_stmt_status(statement_, SQLITE_STMTSTATUS_VM_STEP, 0));
    }
    sqlite3_finalize(statement_);
}

void Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void Statement::Bind(int index, std::span<const BYTE> bytes) {
    BindBlob(statement_, index, bytes);
}

void Statement::BindName(int index, std::u16string_view name) {
    BindBlob(statement_, index, NameBytes(name));
}

void Statement::BindFoldedName(int index, std::u16string_view name) {
    BindBlob(statement_, index, FoldedNameBytes(name));
}

void Statement::Bind(int index, const sqlite3_value* value) {
    sqlite3_bind_value(statement_, index, value);
}

int Statement::Step() {
    if (prepared_ != SQLITE_OK) {
        return prepared_;
    }
    if (const int injected = database_.TakeInjectedFailure(); injected != SQLITE_OK) {
        return injected;
    }
    return sqlite3_step(statement_);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::span<const BYTE> Statement::Blob(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (bytes == nullptr || size <= 0) {
        return {};
    }
    return {static_cast<const BYTE*>(bytes), static_cast<std::size_t>(size)};
}

std::u16string Statement::Text(int column) const {
    const std::span<const BYTE> bytes = Blob(column);
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    if (!text.empty()) {
        std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    }
    return text;
}

sqlite3_value* Statement::Value(int column) const {
    return sqlite3_column_value(statement_, column);
}

Transaction::Transaction(Database& database, Kind kind)
    : database_(database), connection_(database.connection()) {
    Statement begin(database, kind == Kind::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
    const int code = begin.Step();
    open_ = code == SQLITE_DONE;
    status_ = open_ ? ERROR_SUCCESS : database.Fail(code);
}

Transaction::~Transaction() {
    // Not after the connection was closed for a damaged file: nothing is left to roll back.
    if (open_ && connection_ != nullptr && database_.connection() == connection_) {
        sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

DWORD Transaction::Commit() {
    if (!open_) {
        return status_;
    }
    Statement commit(database_, "COMMIT");
    const int code = commit.Step();
    if (code != SQLITE_DONE) {
        return database_.Fail(code);
    }
    open_ = false;
    return ERROR_SUCCESS;
}

}  // namespace haldor::registry
