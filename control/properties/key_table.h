// A key group as a table: each row names a key, the trust level each direction needs (or that
// the key has no such direction) and the handler that serves it once the level passed. The rows
// of the later key groups share this one rule for levels and directions.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

// How a row's text meets a key.
enum class KeyMatch {
    kWhole,            // the key is the text
    kPrefix,           // the key begins with the text
    kWholeOrArgument,  // the key is the text, or the text, ':' and an argument
};

// A direction the key does not have.
constexpr UINT kNoDirection = std::numeric_limits<UINT>::max();

struct KeyRow {
    PropertyKey text;
    KeyMatch match;
    UINT readLevel;
    UINT writeLevel;
    HRESULT (*handle)(CHaldorDlg& dialog, PropertyCall& call);
    // One line for the key listing ("help:keys"): what the key holds or does.
    std::u16string_view description;
};

// Whether a key named by `text` the way `match` says is `key`. Every way has the key begin with
// the text, so a key of another first unit is passed at once: rows are tried one after another.
inline bool KeyTextTakesKey(PropertyKey text, KeyMatch match, PropertyKey key) {
    if (key.size() < text.size() || (!text.empty() && key.front() != text.front()) ||
        key.substr(0, text.size()) != text) {
        return false;
    }
    switch (match) {
        case KeyMatch::kWhole:
            return key.size() == text.size();
        case KeyMatch::kPrefix:
            return true;
        case KeyMatch::kWholeOrArgument:
            return key.size() == text.size() || key[text.size()] == u':';
    }
    return false;
}
inline bool RowTakesKey(const KeyRow& row, PropertyKey key) {
    return KeyTextTakesKey(row.text, row.match, key);
}
bool AnyRowTakesKey(std::span<const KeyRow> rows, PropertyKey key);

// A group of keys in the property chain, or in a group that hands keys on.
struct KeyGroup {
    // Whether the group answers for the key; null: when one of its rows takes it. A group that
    // owns a whole prefix answers for keys it does not have, so no later group sees them.
    bool (*takes)(PropertyKey key) = nullptr;
    // Serves a key the group answers for; null: its rows do (DispatchKeyTable).
    HRESULT (*handle)(CHaldorDlg& dialog, PropertyCall& call) = nullptr;
    // The group's own keys; null for a group that only hands keys on.
    std::span<const KeyRow> (*rows)() = nullptr;
    // The groups it hands keys on to, in their order; null for none.
    std::span<const KeyGroup> (*subgroups)() = nullptr;
    // A key beginning "preset" is the scene key of the same name ("presetname:2" is
    // "scenename:2"); the deny list meets the key again under that name.
    bool presetIsScene = false;
};

bool GroupTakesKey(const KeyGroup& group, PropertyKey key);

// A list of groups with, for each, the first units of the keys it can take. Every way a row meets
// a key has the key begin with the row's text, so a group of rows can take only keys that begin
// as one of its rows' texts does; a group that decides for itself (`takes`) may take any. A key is
// then tested only against the groups its first unit can reach. Made once per list: the list's
// owner keeps it.
class KeyGroupIndex {
public:
    explicit KeyGroupIndex(std::span<const KeyGroup> groups);

    // The first group of the list that takes the key (GroupTakesKey); null for none.
    const KeyGroup* FirstTaking(PropertyKey key) const;

private:
    std::span<const KeyGroup> m_groups;
    // Per group: the KeyReach bits of every key it may take.
    std::vector<std::uint64_t> m_reach;
};

// The call, served by the group.
HRESULT DispatchKeyGroup(const KeyGroup& group, CHaldorDlg& dialog, PropertyCall& call);
// The call, served by the first of the groups that takes its key; E_NOTIMPL when none does.
HRESULT DispatchFirstKeyGroup(const KeyGroupIndex& groups, CHaldorDlg& dialog, PropertyCall& call);

// The first row that takes the call's key serves it: E_NOTIMPL when the key has no such
// direction, E_ACCESSDENIED when the caller's level is below the direction's, otherwise the
// handler's answer. E_NOTIMPL when no row takes the key.
HRESULT DispatchKeyTable(std::span<const KeyRow> rows, CHaldorDlg& dialog, PropertyCall& call);
