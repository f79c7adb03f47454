// A key group as a table: each row names a key, the trust level each direction needs (or that
// the key has no such direction) and the handler that serves it once the level passed. The rows
// of the later key groups share this one rule for levels and directions.
#pragma once

#include <limits>
#include <span>
#include <string_view>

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

// Whether a key named by `text` the way `match` says is `key`.
bool KeyTextTakesKey(PropertyKey text, KeyMatch match, PropertyKey key);
bool RowTakesKey(const KeyRow& row, PropertyKey key);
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
// The call, served by the group.
HRESULT DispatchKeyGroup(const KeyGroup& group, CHaldorDlg& dialog, PropertyCall& call);
// The call, served by the first of the groups that takes its key; E_NOTIMPL when none does.
HRESULT DispatchFirstKeyGroup(std::span<const KeyGroup> groups, CHaldorDlg& dialog,
                              PropertyCall& call);

// The first row that takes the call's key serves it: E_NOTIMPL when the key has no such
// direction, E_ACCESSDENIED when the caller's level is below the direction's, otherwise the
// handler's answer. E_NOTIMPL when no row takes the key.
HRESULT DispatchKeyTable(std::span<const KeyRow> rows, CHaldorDlg& dialog, PropertyCall& call);
