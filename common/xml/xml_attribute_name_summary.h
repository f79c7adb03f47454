// Which names one large element's attributes may have: a small table of marks keyed by a few
// bytes of each name, which a document keeps for the large element it last searched for a name
// it could not find at once. A record reads every one of its fields, and an item element lacks
// many of them (fields of the other write mode, fields left out when zero); without the summary
// each such miss would pass all of the element's ~150 names. Summarising costs a few instructions a
// name, less than one scan, and then answers "surely absent" for nearly every missing name with
// one test; a name it cannot rule out is searched the usual way.
//
// The key is not secret: a document could make every name look present. Such false hits are
// searched by passes over the element, but only for as long as those stay within a few times
// its size; then the caller indexes it, so the work stays linear whatever the names.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <pugixml.hpp>

namespace haldor::xml {

class XmlAttributeNameSummary {
public:
    // Whether the summary stands for that (non-null) element: a tree's node pointer or a loaded
    // table's row pointer.
    bool Covers(const void* element) const { return element == m_element; }
    // The element it stands for; null for none.
    const void* Element() const { return m_element; }
    // Summarises the attributes of `element`, in place of the element summarised so far:
    // `forEach`(take) calls take(name) for each.
    template <class ForEach>
    void Build(const void* element, ForEach forEach) {
        if (++m_mark == 0) {  // every mark has been used: clear them all for a new round
            std::memset(m_places, 0, sizeof m_places);
            m_mark = 1;
        }
        std::size_t count = 0;
        forEach([this, &count](std::string_view name) {
            TakeIn(name);
            ++count;
        });
        m_scanBudget = kScanPasses * count;
        m_element = element;
    }
    // The same for a tree's element.
    void Build(pugi::xml_node element);
    // Summarises `element`, whose `count` attributes the caller knows to have exactly the names
    // of the covered element's, in place of it: the marks stay as they are.
    void BuildAlike(const void* element, std::size_t count) {
        m_scanBudget = kScanPasses * count;
        m_element = element;
    }
    // False when the covered element surely has no attribute of exactly this name.
    bool MayHold(std::u16string_view name) const;
    // The same for a name given as the bytes a document stores it as.
    bool MayHoldStored(std::string_view name) const {
        return HoldsKey(NameKey(name.data(), name.size()));
    }
    // Counts a search of the covered element that passed `scanned` attributes for a name it
    // held; true once such searches passed more than a few times its attributes, when it is
    // time to index the element.
    bool SpendScan(std::size_t scanned);
    // Takes in an attribute just appended to `element` (stored name, UTF-8), when it is the one
    // covered. Every attribute a tree is built with passes here, so the test is inline.
    void Appended(const void* element, std::string_view name) {
        if (Covers(element)) {
            TakeIn(name);
        }
    }
    // Covers no element any more.
    void Forget() { m_element = nullptr; }

    // The key a name is summarised by: its length and its first and last four units (every unit
    // of a shorter name), mixed. `units` are a stored name's UTF-8 bytes, or the units of an asked
    // ASCII name, which have the same values. Read without a loop, since summarising keys every
    // name of the element; the ends of a name are where names alike differ (a common prefix, a
    // number or axis at the end).
    template <class Unit>
    static std::uint64_t NameKey(const Unit* units, std::size_t size) {
        std::uint64_t ends = 0;
        if (size >= 4) {
            ends = std::uint64_t{FourUnits(units)} << 32 | FourUnits(units + size - 4);
        } else if (size > 0) {
            ends = UnitValue(units[0]) | UnitValue(units[size / 2]) << 8 |
                   UnitValue(units[size - 1]) << 16;
        }
        return (ends ^ size * 0x9E3779B97F4A7C15ull) * 0xD6E8FEB86659FD93ull;
    }

private:
    // 2,048 places, two per name from the high bits of its key: about one name in fifty that an
    // element of 150 lacks looks present. A place holds the mark of the last summary that put a
    // name there, so a new summary takes a new mark instead of clearing them, and putting a name
    // in is one store.
    static constexpr std::size_t kPlaces = 2048;
    static constexpr std::size_t kScanPasses = 4;

    static std::uint64_t UnitValue(char unit) { return static_cast<unsigned char>(unit); }
    static std::uint64_t UnitValue(char16_t unit) { return unit; }
    // Four units as one word, the first in the lowest bits; a stored name's are loaded at once.
    static std::uint32_t FourUnits(const char* units) {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t word;
            std::memcpy(&word, units, sizeof word);
            return word;
        }
        return static_cast<std::uint32_t>(UnitValue(units[0]) | UnitValue(units[1]) << 8 |
                                          UnitValue(units[2]) << 16 | UnitValue(units[3]) << 24);
    }
    static std::uint32_t FourUnits(const char16_t* units) {
        return static_cast<std::uint32_t>(units[0] | units[1] << 8 | units[2] << 16 |
                                          std::uint32_t{units[3]} << 24);
    }
    static std::size_t FirstPlace(std::uint64_t key) { return key >> 53; }
    static std::size_t SecondPlace(std::uint64_t key) { return key >> 42 & (kPlaces - 1); }
    void TakeIn(std::string_view name) {
        const std::uint64_t key = NameKey(name.data(), name.size());
        m_places[FirstPlace(key)] = m_mark;
        m_places[SecondPlace(key)] = m_mark;
    }
    bool HoldsKey(std::uint64_t key) const {
        return m_places[FirstPlace(key)] == m_mark && m_places[SecondPlace(key)] == m_mark;
    }

    const void* m_element = nullptr;
    std::uint8_t m_places[kPlaces] = {};
    std::uint8_t m_mark = 0;       // the mark of the covered element's names
    std::size_t m_scanBudget = 0;  // attributes false hits may still pass
};

}  // namespace haldor::xml
