#include "control/properties/key_table.h"

bool KeyTextTakesKey(PropertyKey text, KeyMatch match, PropertyKey key) {
    switch (match) {
        case KeyMatch::kWhole:
            return key == text;
        case KeyMatch::kPrefix:
            return key.starts_with(text);
        case KeyMatch::kWholeOrArgument:
            return key.starts_with(text) && (key.size() == text.size() || key[text.size()] == u':');
    }
    return false;
}

bool RowTakesKey(const KeyRow& row, PropertyKey key) {
    return KeyTextTakesKey(row.text, row.match, key);
}

bool AnyRowTakesKey(std::span<const KeyRow> rows, PropertyKey key) {
    for (const KeyRow& row : rows) {
        if (RowTakesKey(row, key)) {
            return true;
        }
    }
    return false;
}

HRESULT DispatchKeyTable(std::span<const KeyRow> rows, CHaldorDlg& dialog, PropertyCall& call) {
    for (const KeyRow& row : rows) {
        if (!RowTakesKey(row, call.key.str())) {
            continue;
        }
        const UINT level = call.read ? row.readLevel : row.writeLevel;
        if (level == kNoDirection) {
            return E_NOTIMPL;
        }
        if (call.level < level) {
            return E_ACCESSDENIED;
        }
        return row.handle(dialog, call);
    }
    return E_NOTIMPL;
}

bool GroupTakesKey(const KeyGroup& group, PropertyKey key) {
    if (group.takes != nullptr) {
        return group.takes(key);
    }
    return group.rows != nullptr && AnyRowTakesKey(group.rows(), key);
}

HRESULT DispatchKeyGroup(const KeyGroup& group, CHaldorDlg& dialog, PropertyCall& call) {
    if (group.handle != nullptr) {
        return group.handle(dialog, call);
    }
    return group.rows != nullptr ? DispatchKeyTable(group.rows(), dialog, call) : E_NOTIMPL;
}

HRESULT DispatchFirstKeyGroup(std::span<const KeyGroup> groups, CHaldorDlg& dialog,
                              PropertyCall& call) {
    for (const KeyGroup& group : groups) {
        if (GroupTakesKey(group, call.key.str())) {
            return DispatchKeyGroup(group, dialog, call);
        }
    }
    return E_NOTIMPL;
}
