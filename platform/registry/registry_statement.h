// Statements and transactions on the registry's database connection. Internal to the registry.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/registry/registry_database.h"

namespace haldor::registry {

// A name's UTF-16 units as the bytes the database keeps.
std::vector<BYTE> NameBytes(std::u16string_view name);
// A name as its index compares it: the upper-cased units, most significant byte first, so that
// the bytes sort in the order of the units.
std::vector<BYTE> FoldedNameBytes(std::u16string_view name);
// Binds the bytes as a blob, an empty one included.
void BindBlob(sqlite3_stmt* statement, int index, std::span<const BYTE> bytes);

// One prepared statement of the open connection.
class Statement {
public:
    Statement(Database& database, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_OK, or why the statement could not be prepared.
    int prepared() const { return prepared_; }

    void Bind(int index, std::int64_t value);
    void Bind(int index, std::span<const BYTE> bytes);
    // As NameBytes and FoldedNameBytes give them.
    void BindName(int index, std::u16string_view name);
    void BindFoldedName(int index, std::u16string_view name);
    // A value a statement gave, such as Value() of another one.
    void Bind(int index, const sqlite3_value* value);

    // SQLITE_ROW, SQLITE_DONE or an error code; an unprepared statement answers why.
    int Step();
    std::int64_t Int(int column) const;
    std::span<const BYTE> Blob(int column) const;
    std::u16string Text(int column) const;
    // The column as it is, valid until the next step; sqlite3_value_dup keeps it.
    sqlite3_value* Value(int column) const;

private:
    Database& database_;
    sqlite3_stmt* statement_ = nullptr;
    int prepared_;
};

// A transaction of the open connection: a read sees one state of the database; a write waits
// for other writers (up to the busy time-out) and is rolled back unless committed.
class Transaction {
public:
    enum class Kind { kRead, kWrite };

    Transaction(Database& database, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // ERROR_SUCCESS once begun.
    DWORD status() const { return status_; }
    DWORD Commit();

private:
    Database& database_;
    sqlite3* connection_;
    DWORD status_;
    bool open_ = false;
};

}  // namespace haldor::registry
