#include "control/properties/key_table.h"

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

namespace {

// A key's first unit as one of 63 bits (units sharing a bit only cost a test that fails), and the
// empty key as the 64th.
std::uint64_t KeyReach(PropertyKey key) {
    return key.empty() ? std::uint64_t{1} << 63 : std::uint64_t{1} << (key.front() % 63);
}

// The keys a group may take: those beginning as one of its rows' texts (an empty text: any key).
std::uint64_t GroupReach(const KeyGroup& group) {
    if (group.takes != nullptr) {
        return ~std::uint64_t{0};
    }
    std::uint64_t reach = 0;
    if (group.rows != nullptr) {
        for (const KeyRow& row : group.rows()) {
            reach |= row.text.empty() ? ~std::uint64_t{0} : KeyReach(row.text);
        }
    }
    return reach;
}

}  // namespace

KeyGroupIndex::KeyGroupIndex(std::span<const KeyGroup> groups) : m_groups(groups) {
    m_reach.reserve(groups.size());
    for (const KeyGroup& group : groups) {
        m_reach.push_back(GroupReach(group));
    }
}

const KeyGroup* KeyGroupIndex::FirstTaking(PropertyKey key) const {
    const std::uint64_t reach = KeyReach(key);
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        if ((m_reach[i] & reach) != 0 && GroupTakesKey(m_groups[i], key)) {
            return &m_groups[i];
        }
    }
    return nullptr;
}

HRESULT DispatchFirstKeyGroup(const KeyGroupIndex& groups, CHaldorDlg& dialog, PropertyCall& call) {
    const KeyGroup* group = groups.FirstTaking(call.key.str());
    return group != nullptr ? DispatchKeyGroup(*group, dialog, call) : E_NOTIMPL;
}
