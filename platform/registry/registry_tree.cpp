#include "platform/registry/registry_tree.h"

#include "platform/base/hresult.h"

namespace haldor::registry {
namespace {

// For statements that return no rows.
DWORD Done(Database& database, int code) {
    return code == SQLITE_DONE ? ERROR_SUCCESS : database.Fail(code);
}

}  // namespace

void ReadValueRow(const Statement& row, bool withData, ValueRecord* value) {
    value->name = row.Text(0);
    value->type = static_cast<DWORD>(row.Int(1));
    value->size = static_cast<DWORD>(row.Int(2));
    if (withData) {
        const std::span<const BYTE> data = row.Blob(3);
        value->data.assign(data.begin(), data.end());
    }
}

DWORD CheckKeyExists(Database& database, KeyId key) {
    Statement query(database, "SELECT 1 FROM reg_keys WHERE id = ?");
    query.Bind(1, key);
    const int code = query.Step();
    if (code == SQLITE_ROW) {
        return ERROR_SUCCESS;
    }
    return code == SQLITE_DONE ? ERROR_KEY_DELETED : database.Fail(code);
}

DWORD FindSubkey(Database& database, KeyId parent, std::u16string_view name, KeyId* found) {
    Statement query(database, "SELECT id FROM reg_keys WHERE parent = ? AND folded = ?");
    query.Bind(1, parent);
    query.BindFoldedName(2, name);
    const int code = query.Step();
    if (code == SQLITE_ROW) {
        *found = query.Int(0);
        return ERROR_SUCCESS;
    }
    return code == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : database.Fail(code);
}

DWORD AddSubkey(Database& database, KeyId parent, std::u16string_view name, KeyId* added) {
    Statement insert(database, "INSERT INTO reg_keys(parent, name, folded) VALUES(?, ?, ?)");
    insert.Bind(1, parent);
    insert.BindName(2, name);
    insert.BindFoldedName(3, name);
    const DWORD error = Done(database, insert.Step());
    if (error == ERROR_SUCCESS) {
        *added = sqlite3_last_insert_rowid(database.connection());
    }
    return error;
}

DWORD RemoveTree(Database& database, KeyId key, bool keepKey) {
    // UNION rather than UNION ALL, so that even a damaged table whose parents form a loop
    // cannot make the walk run forever.
    Statement values(database,
                     "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT reg_keys.id FROM "
                     "reg_keys JOIN tree ON reg_keys.parent = tree.id) "
                     "DELETE FROM reg_values WHERE key IN tree");
    values.Bind(1, key);
    if (DWORD error = Done(database, values.Step()); error != ERROR_SUCCESS) {
        return error;
    }
    Statement keys(database,
                   "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT reg_keys.id FROM "
                   "reg_keys JOIN tree ON reg_keys.parent = tree.id) "
                   "DELETE FROM reg_keys WHERE id IN tree AND (?2 = 0 OR id <> ?1)");
    keys.Bind(1, key);
    keys.Bind(2, std::int64_t{keepKey ? 1 : 0});
    return Done(database, keys.Step());
}

DWORD PutValue(Database& database, KeyId key, std::u16string_view name, DWORD type,
               std::span<const BYTE> data) {
    // Replacing keeps the row, so the value keeps its place in the enumeration and its name.
    Statement upsert(database,
                     "INSERT INTO reg_values(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?) "
                     "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, "
                     "data = excluded.data");
    upsert.Bind(1, key);
    upsert.BindName(2, name);
    upsert.BindFoldedName(3, name);
    upsert.Bind(4, static_cast<std::int64_t>(type));
    upsert.Bind(5, data);
    return Done(database, upsert.Step());
}

DWORD GetValue(Database& database, KeyId key, std::u16string_view name, bool withData,
               ValueRecord* value) {
    Statement query(database, withData ? "SELECT name, type, length(data), data FROM reg_values "
                                         "WHERE key = ? AND folded = ?"
                                       : "SELECT name, type, length(data) FROM reg_values "
                                         "WHERE key = ? AND folded = ?");
    query.Bind(1, key);
    query.BindFoldedName(2, name);
    const int code = query.Step();
    if (code == SQLITE_ROW) {
        ReadValueRow(query, withData, value);
        return ERROR_SUCCESS;
    }
    return code == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : database.Fail(code);
}

DWORD RemoveValue(Database& database, KeyId key, std::u16string_view name) {
    Statement remove(database, "DELETE FROM reg_values WHERE key = ? AND folded = ?");
    remove.Bind(1, key);
    remove.BindFoldedName(2, name);
    const DWORD error = Done(database, remove.Step());
    if (error != ERROR_SUCCESS) {
        return error;
    }
    return sqlite3_changes(database.connection()) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD ReadKeyCounts(Database& database, KeyId key, KeyCounts* counts) {
    Statement keys(
        database, "SELECT count(*), coalesce(max(length(name)), 0) FROM reg_keys WHERE parent = ?");
    keys.Bind(1, key);
    int code = keys.Step();
    if (code != SQLITE_ROW) {
        return database.Fail(code);
    }
    counts->subkeys = static_cast<DWORD>(keys.Int(0));
    counts->longestSubkeyName = static_cast<DWORD>(keys.Int(1) / 2);

    Statement values(database,
                     "SELECT count(*), coalesce(max(length(name)), 0), "
                     "coalesce(max(length(data)), 0) FROM reg_values WHERE key = ?");
    values.Bind(1, key);
    code = values.Step();
    if (code != SQLITE_ROW) {
        return database.Fail(code);
    }
    counts->values = static_cast<DWORD>(values.Int(0));
    counts->longestValueName = static_cast<DWORD>(values.Int(1) / 2);
    counts->largestData = static_cast<DWORD>(values.Int(2));
    return ERROR_SUCCESS;
}

}  // namespace haldor::registry
