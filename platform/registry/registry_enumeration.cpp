#include "platform/registry/registry_enumeration.h"

#include <cstdlib>
#include <functional>
#include <list>
#include <memory>

#include "platform/base/hresult.h"

namespace haldor::registry {
namespace {

// The order in which the entries of one kind enumerate, and where they are kept.
struct Ordering {
    const char* table;
    const char* parentColumn;
    const char* orderColumn;
};
// Both orders have an index that starts with the parent column.
constexpr Ordering kSubkeys{"reg_keys", "parent", "folded"};
constexpr Ordering kValues{"reg_values", "key", "id"};

// What a remembered position depends on: the connection, the changes other connections
// committed, and the changes of this one (counted before they are committed).
struct DatabaseState {
    std::uint64_t generation = 0;
    unsigned dataVersion = 0;
    std::int64_t ownChanges = 0;

    bool operator==(const DatabaseState&) const = default;
};

DatabaseState CurrentState(Database& database) {
    DatabaseState state;
    state.generation = database.generation();
    sqlite3_file_control(database.connection(), "main", SQLITE_FCNTL_DATA_VERSION,
                         &state.dataVersion);
    state.ownChanges = sqlite3_total_changes64(database.connection());
    return state;
}

struct ValueDeleter {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueDeleter>;

// The entry at `index` of a key's entries in an ordering, found in `state`.
struct Position {
    const Ordering* ordering;
    KeyId key;
    DatabaseState state;
    DWORD index;
    // The entry's order column.
    OwnedValue anchor;
};

// The latest positions, a few, so that walks that nest (a tree dump walks the subkeys of each
// level around the walks below it) or take turns keep their places. Guarded by the database
// lock.
class Positions {
public:
    static Positions& Instance() {
        static Positions* const positions = new Positions;
        return *positions;
    }

    const Position* Find(const Ordering& ordering, KeyId key, const DatabaseState& state) const {
        for (const Position& position : positions_) {
            if (position.ordering == &ordering && position.key == key && position.state == state) {
                return &position;
            }
        }
        return nullptr;
    }

    void Remember(Position position) {
        positions_.remove_if([&](const Position& old) {
            return old.ordering == position.ordering && old.key == position.key;
        });
        positions_.push_front(std::move(position));
        if (positions_.size() > kKept) {
            positions_.pop_back();
        }
    }

private:
    static constexpr std::size_t kKept = 8;
    std::list<Position> positions_;
};

enum class Start { kFirst, kUpFromAnchor, kDownFromAnchor };

std::string SeekSql(const Ordering& ordering, const std::string& columns, Start start) {
    const std::string order = ordering.orderColumn;
    std::string sql = "SELECT " + columns + ", " + order + " FROM " + ordering.table + " WHERE " +
                      ordering.parentColumn + " = ?1";
    switch (start) {
        case Start::kFirst:
            return sql + " ORDER BY " + order + " LIMIT 1 OFFSET ?2";
        case Start::kUpFromAnchor:
            return sql + " AND " + order + " >= ?3 ORDER BY " + order + " LIMIT 1 OFFSET ?2";
        case Start::kDownFromAnchor:
            return sql + " AND " + order + " <= ?3 ORDER BY " + order + " DESC LIMIT 1 OFFSET ?2";
    }
    return sql;
}

// Selects `columns` of the entry at `index` and hands the row to `read`; its order column
// follows them, at `orderColumn`.
DWORD EntryAt(Database& database, const Ordering& ordering, const std::string& columns,
              int orderColumn, KeyId key, DWORD index,
              const std::function<void(const Statement&)>& read) {
    Positions& positions = Positions::Instance();
    const DatabaseState state = CurrentState(database);
    const Position* near = positions.Find(ordering, key, state);
    // The anchor is the entry at near->index itself, so the distance is what is skipped.
    const std::int64_t distance =
        near != nullptr ? std::llabs(static_cast<std::int64_t>(index) - near->index) : 0;
    Start start = Start::kFirst;
    std::int64_t skip = index;
    if (near != nullptr && distance < skip) {
        start = index >= near->index ? Start::kUpFromAnchor : Start::kDownFromAnchor;
        skip = distance;
    }
    Statement query(database, SeekSql(ordering, columns, start).c_str());
    query.Bind(1, key);
    query.Bind(2, skip);
    if (start != Start::kFirst) {
        query.Bind(3, near->anchor.get());
    }
    const int code = query.Step();
    if (code == SQLITE_DONE) {
        return ERROR_NO_MORE_ITEMS;
    }
    if (code != SQLITE_ROW) {
        return database.Fail(code);
    }
    read(query);
    OwnedValue anchor(sqlite3_value_dup(query.Value(orderColumn)));
    if (anchor != nullptr) {
        positions.Remember({&ordering, key, state, index, std::move(anchor)});
    }
    return ERROR_SUCCESS;
}

}  // namespace

DWORD SubkeyAt(Database& database, KeyId key, DWORD index, std::u16string* name) {
    return EntryAt(database, kSubkeys, "name", 1, key, index,
                   [&](const Statement& row) { *name = row.Text(0); });
}

DWORD ValueAt(Database& database, KeyId key, DWORD index, bool withData, ValueRecord* value) {
    return EntryAt(database, kValues,
                   withData ? "name, type, length(data), data" : "name, type, length(data)",
                   withData ? 4 : 3, key, index,
                   [&](const Statement& row) { ReadValueRow(row, withData, value); });
}

}  // namespace haldor::registry
