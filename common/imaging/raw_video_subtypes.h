// The media subtype of each raw video FourCC that the virtual camera driver reports.
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/guid.h"

// A fixed map from a FourCC code to its subtype, ordered by code. Reading a code the map does
// not hold gives GUID_NULL and leaves the map as it is, so any thread may read it.
class FourccSubtypeMap {
public:
    struct Entry {
        DWORD fourcc;
        GUID subtype;
    };
    static constexpr std::size_t kEntryCount = 8;

    constexpr explicit FourccSubtypeMap(std::array<Entry, kEntryCount> entries);

    GUID operator[](DWORD fourcc) const;
    constexpr std::size_t size() const { return entries_.size(); }
    constexpr const Entry* begin() const { return entries_.data(); }
    constexpr const Entry* end() const { return entries_.data() + entries_.size(); }

private:
    const Entry* find(DWORD fourcc) const;

    std::array<Entry, kEntryCount> entries_;
};

// Filled before any code runs (constant initialisation) and only read afterwards.
extern const FourccSubtypeMap RawVideoSubtypeMap;

constexpr FourccSubtypeMap::FourccSubtypeMap(std::array<Entry, kEntryCount> entries)
    : entries_(entries) {
    // Insertion sort: constant evaluation, eight entries.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        for (std::size_t j = i; j > 0 && entries_[j].fourcc < entries_[j - 1].fourcc; --j) {
            const Entry swapped = entries_[j];
            entries_[j] = entries_[j - 1];
            entries_[j - 1] = swapped;
        }
    }
}
