// A set that remembers the order its members came in: adding, finding and taking out a member
// take constant time however many there are, and a walk sees the members in the order they
// were added. For lists of members that outside input can make long (the items of one source in
// a presentation), where a scan on each change would make the whole load quadratic.
//
// Most such sets stay small (a source shown by one item), so up to kScannedMembers members are
// found by a scan of the list, and the index of positions is built only when the set grows past
// that: a small set costs one allocation per member and no hashing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>

namespace haldor {

template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>>
class InsertionOrderedSet {
public:
    using value_type = T;
    using const_iterator = typename std::list<T>::const_iterator;
    using iterator = const_iterator;  // members are keys: none changes in place

    InsertionOrderedSet() = default;
    // Positions point into the set's own list, so a plain copy would point into another's.
    InsertionOrderedSet(const InsertionOrderedSet&) = delete;
    InsertionOrderedSet& operator=(const InsertionOrderedSet&) = delete;

    // Adds `member` at the end; false, with the order unchanged, when it is a member already.
    bool Insert(const T& member) {
        if (!Indexed()) {
            if (Scan(member) != m_order.end()) {
                return false;
            }
            if (m_order.size() < kScannedMembers) {
                m_order.push_back(member);
                return true;
            }
            IndexMembers();
        }
        const auto [position, added] = m_positions.try_emplace(member, m_order.end());
        if (!added) {
            return false;
        }
        try {
            position->second = m_order.insert(m_order.end(), member);
        } catch (...) {
            m_positions.erase(position);
            throw;
        }
        return true;
    }
    // Takes `member` out, the others keeping their order; false when it was no member.
    bool Erase(const T& member) {
        if (!Indexed()) {
            const const_iterator found = Scan(member);
            if (found == m_order.end()) {
                return false;
            }
            m_order.erase(found);
            return true;
        }
        const auto position = m_positions.find(member);
        if (position == m_positions.end()) {
            return false;
        }
        m_order.erase(position->second);
        m_positions.erase(position);
        return true;
    }
    void Clear() {
        m_positions.clear();
        m_order.clear();
    }
    bool Contains(const T& member) const {
        return Indexed() ? m_positions.find(member) != m_positions.end()
                         : Scan(member) != m_order.end();
    }

    const_iterator begin() const { return m_order.begin(); }
    const_iterator end() const { return m_order.end(); }
    // The first and last members added of those left; the set must not be empty.
    const T& front() const { return m_order.front(); }
    const T& back() const { return m_order.back(); }
    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }

    // The most members a set finds by scanning; a larger one keeps an index of positions.
    static constexpr std::size_t kScannedMembers = 8;

private:
    // The index, once built, holds every member until the set empties again.
    bool Indexed() const { return !m_positions.empty(); }
    const_iterator Scan(const T& member) const {
        return std::find_if(m_order.begin(), m_order.end(), [&](const T& present) {
            return m_positions.key_eq()(present, member);
        });
    }
    // Indexes the members the set has; on failure the set stays as it was, unindexed.
    void IndexMembers() {
        try {
            for (const_iterator position = m_order.begin(); position != m_order.end(); ++position) {
                m_positions.emplace(*position, position);
            }
        } catch (...) {
            m_positions.clear();
            throw;
        }
    }

    std::list<T> m_order;
    std::unordered_map<T, const_iterator, Hash, Equal> m_positions;
};

}  // namespace haldor
