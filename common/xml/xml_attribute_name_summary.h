// Which names one large element's attributes may have: a small bit set of their hashes, which a
// document keeps for the large element it last missed a name on. A record reads every one of
// its fields, and an item element lacks many of them (fields of the other write mode, fields
// left out when zero); without the summary the first such miss would index the whole element,
// and indexing costs a keyed hash of each of its ~150 names. The summary answers "surely
// absent" for most missing names after one cheap pass; a name it cannot rule out is searched
// the usual way.
//
// The hash is not keyed: a document could make every name look present. Such false hits are
// searched by passes over the element, but only for as long as those stay within a few times
// its size; then the caller indexes it, so the work stays linear whatever the names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

namespace haldor::xml {

class XmlAttributeNameSummary {
public:
    // Whether the summary stands for that (non-null) element: a tree's node pointer or a loaded
    // table's row pointer.
    bool Covers(const void* element) const { return element == m_element; }
    // Summarises the attributes of `element`, in place of the element summarised so far:
    // `forEach`(take) calls take(name) for each.
    template <class ForEach>
    void Build(const void* element, ForEach forEach) {
        Clear();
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
    // False when the covered element surely has no attribute of exactly this name.
    bool MayHold(std::u16string_view name) const;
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

private:
    // 2,048 bits, three per name: about one name in a hundred that an element of 150 lacks
    // looks present.
    static constexpr std::size_t kWords = 32;
    static constexpr std::size_t kScanPasses = 4;

    void Clear();
    void TakeIn(std::string_view name);
    void Insert(std::uint64_t hash);
    bool Holds(std::uint64_t hash) const;

    const void* m_element = nullptr;
    std::uint64_t m_bits[kWords] = {};
    std::size_t m_scanBudget = 0;  // attributes false hits may still pass
};

}  // namespace haldor::xml
