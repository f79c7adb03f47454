// The attributes of one element by name, which a document keeps for the large element it last
// searched. Elements and attributes are those of a tree (pugixml's node and attribute pointers) or
// of a loaded table (pointers to its rows); the index only keeps and compares them. A record's
// exchange reads or writes all its fields on one element before it moves on, and an item element
// carries about 150 of them: without the index every write (which first looks for an attribute of
// the same name to replace) and every read of an absent field would pass them all, making a save
// quadratic in the number of fields.
//
// The index holds handles into the tree, so the DOM keeps it exact: each attribute it appends to
// the indexed element is added, and every change that may take nodes out of the document makes
// the index forget its element first. The DOM has no other way to add, rename or remove an
// attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "common/xml/xml_attribute_name_summary.h"

namespace haldor::xml {

class XmlAttributeIndex {
public:
    // Elements with no more attributes than this are scanned: an index would cost more than it
    // saves.
    static constexpr std::size_t kScanLimit = 16;

    // Whether the index stands for that (non-null) element. Elements are passed as pointers:
    // these checks run on every attribute write, and pugixml's handle comparisons are calls into
    // the library.
    bool Covers(const void* element) const { return element == m_element; }
    // The covered element's first attribute with exactly this name; null when it has none.
    const void* FindEntry(std::u16string_view name) const;
    // The same for a tree's element.
    pugi::xml_attribute Find(std::u16string_view name) const {
        return pugi::xml_attribute(
            static_cast<pugi::xml_attribute_struct*>(const_cast<void*>(FindEntry(name))));
    }
    // Indexes the `count` attributes of `element`, in place of the element indexed so far:
    // `forEach`(take) calls take(name, attribute) for each in order. Of two attributes of one
    // name (a parsed text may repeat one) the first is kept, as a scan finds it. Without memory
    // for the table the index covers no element.
    template <class ForEach>
    void Build(const void* element, std::size_t count, ForEach forEach) {
        if (StartBuild(count)) {
            forEach(
                [this](std::string_view name, const void* attribute) { TakeIn(name, attribute); });
            m_element = element;
        }
    }
    // The same for a tree's element.
    void Build(pugi::xml_node element);
    // Takes in an attribute just appended to the covered element under a name it did not have.
    void Add(pugi::xml_attribute attribute);
    // Notes that an attribute of `element`, which the index does not cover, is about to be
    // written; `hasAttributes` tells whether the element has any, asked only when it is not the
    // element the latest writes went to.
    template <class HasAttributes>
    void StartWriteTo(pugi::xml_node_struct* element, HasAttributes hasAttributes) {
        if (element != m_written) {
            m_written = element;
            m_writesInARow = 0;
            m_writtenNames = 0;
            m_writtenFromEmpty = !hasAttributes();
        }
    }
    // One of 64 bits for a name, so that a set of them tells names apart without comparing them;
    // a writer takes it once per write for the two calls below. Two names sharing a bit only
    // cost a search.
    static std::uint64_t NameBit(std::string_view name) {
        return std::uint64_t{1} << (NameHash(name) >> 58);
    }
    // The unkeyed hash NameBit takes its bit from (the high bits mix best). It reads the first
    // and last eight bytes and the length: every write of a save takes it, so it reads words
    // instead of walking bytes.
    static std::uint64_t NameHash(std::string_view name) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, name.data(), name.size() < 8 ? name.size() : 8);
        if (name.size() > 8) {
            std::memcpy(&tail, name.data() + name.size() - 8, 8);
        }
        return (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ name.size()) * 0xFF51AFD7ED558CCDull;
    }
    // Whether the element StartWriteTo named may already have an attribute of the name with that
    // bit. False only when every attribute it has was written since it had none, and under names
    // whose bits differ from this one: a record writing its fields into a new element then
    // appends each without searching the ones before it.
    bool MayHaveWritten(std::uint64_t nameBit) const {
        return !m_writtenFromEmpty || (m_writtenNames & nameBit) != 0;
    }
    // Notes the write of the name with that bit to the element StartWriteTo named. The element
    // gets indexed once more than kScanLimit writes in a row went to it: a record writing its
    // fields, each write of which must first look for its name.
    void WroteName(std::uint64_t nameBit) {
        m_writtenNames |= nameBit;
        if (++m_writesInARow > kScanLimit) {
            Build(pugi::xml_node(m_written));
        }
    }
    // Covers no element any more, and neither does the summary.
    void Forget();
    // The names present on the large element a search last summarised (kept with the index,
    // whose element it may differ from, and forgotten with it).
    XmlAttributeNameSummary& Summary() { return m_summary; }
    // Slots that the searches and insertions of this index passed over before the one they
    // stopped at: how long its chains run. Names an attacker chose to collide would make this
    // grow with the square of their number.
    std::size_t ProbeSteps() const { return m_probeSteps; }

private:
    // pugixml's handle calls are not inline, so a slot keeps what a probe compares: the name's
    // hash and its stored text (an attribute's name never changes).
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t nameLength = 0;
        const char* name = nullptr;
        const void* attribute = nullptr;  // null for a free slot
    };

    // The slot of the first attribute with that hash whose stored name `matches`, or else the
    // free slot that ends the chain. Adds the slots passed over to `steps`.
    template <class Matches>
    static std::size_t Probe(const std::vector<Slot>& slots, std::uint32_t hash, Matches matches,
                             std::size_t& steps);
    // Covers no element and has an empty table for `count` attributes; false without memory.
    bool StartBuild(std::size_t count);
    // Adds an attribute while building, unless one of its name is there already.
    void TakeIn(std::string_view name, const void* attribute);
    // Moves the attributes into a table of `size` slots.
    void Rehash(std::size_t size);
    void Insert(std::size_t slot, std::uint32_t hash, std::string_view name, const void* attribute);
    // Covers no element any more; the summary stays.
    void ForgetIndexed();

    const void* m_element = nullptr;
    pugi::xml_node_struct* m_written = nullptr;  // where the latest writes went, and how many
    std::size_t m_writesInARow = 0;
    std::uint64_t m_writtenNames = 0;  // the bits of the names written there
    bool m_writtenFromEmpty = false;   // whether the element had no attribute before them
    std::vector<Slot> m_slots;         // open addressing; the size is 0 or a power of two
    std::size_t m_count = 0;
    mutable std::size_t m_probeSteps = 0;  // kept by lookups too
    XmlAttributeNameSummary m_summary;
};

}  // namespace haldor::xml
