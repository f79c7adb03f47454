// How Node::FindAttribute searches an element's attributes, the same for a tree's element and a
// loaded table's: a list type gives the positions from First() to End() through Next(). For
// xml_dom.cpp only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <pugixml.hpp>

#include "common/xml/field_name_view.h"
#include "common/xml/xml_attribute_index.h"
#include "common/xml/xml_name.h"
#include "common/xml/xml_table.h"

namespace haldor::xml {

// A name searched for: as given (UTF-16), or a record's plain field name, whose stored form is at
// hand. Only a table's list takes the latter.
inline std::u16string_view SearchedName(std::u16string_view name) {
    return name;
}
inline std::u16string_view SearchedName(const FieldNameView& name) {
    return name.BaseName();
}
inline bool MayHold(const XmlAttributeNameSummary& summary, std::u16string_view name) {
    return summary.MayHold(name);
}
inline bool MayHold(const XmlAttributeNameSummary& summary, const FieldNameView& name) {
    return summary.MayHoldStored(name.StoredBaseName());
}

// A tree's element: positions are its attributes, the end a null one.
struct TreeAttributeList {
    using Position = pugi::xml_attribute;
    pugi::xml_node element;

    const void* Element() const { return element.internal_object(); }
    Position First() const { return element.first_attribute(); }
    static Position End() { return {}; }
    static Position Next(Position at) { return at.next_attribute(); }
    static bool Matches(Position at, std::u16string_view name) {
        return NameEquals(at.name(), name);
    }
    static Position FromEntry(const void* entry) {
        return Position(static_cast<pugi::xml_attribute_struct*>(const_cast<void*>(entry)));
    }
    // Counting a tree element's attributes would be a walk of its list.
    static bool KnownLarge() { return false; }
    void Index(XmlAttributeIndex& index) const { index.Build(element); }
    void Summarise(XmlAttributeNameSummary& summary) const { summary.Build(element); }
};

// In a table, positions are numbered within the element.
struct TableAttributeList {
    using Position = std::uint32_t;
    const XmlTable& table;
    const XmlRow& element;

    const void* Element() const { return &element; }
    static Position First() { return 0; }
    Position End() const { return element.attributeCount; }
    // Whether the element has more attributes than a scan should pass, when that is known
    // without a walk.
    bool KnownLarge() const { return element.attributeCount > XmlAttributeIndex::kScanLimit; }
    static Position Next(Position at) { return at + 1; }
    const XmlAttributeRow& At(Position at) const {
        return table.attributes[element.firstAttribute + at];
    }
    bool Matches(Position at, std::u16string_view name) const {
        return NameEquals(At(at).Name(), name);
    }
    bool Matches(Position at, const FieldNameView& name) const {
        return name.Matches(At(at).Name());
    }
    Position FromEntry(const void* entry) const {
        return entry == nullptr
                   ? End()
                   : static_cast<Position>(static_cast<const XmlAttributeRow*>(entry) - &At(0));
    }
    template <class Take>
    void ForEach(Take take) const {
        for (Position at = 0; at != End(); ++at) {
            take(At(at).Name(), &At(at));
        }
    }
    void Index(XmlAttributeIndex& index) const {
        index.Build(Element(), element.attributeCount, [this](auto take) { ForEach(take); });
    }
    // An element of a list whose names repeat its previous sibling's, when the summary stands for
    // that sibling (summarised for its own missing fields), is summarised as it stands.
    void Summarise(XmlAttributeNameSummary& summary) const {
        if (element.repeatsNames && CoveredIsPreviousSibling(summary)) {
            summary.BuildAlike(Element(), element.attributeCount);
            return;
        }
        const XmlAttributeRow* const first = table.attributes.data() + element.firstAttribute;
        const XmlAttributeRow* const end = first + element.attributeCount;
        summary.Build(Element(), [first, end](auto take) {
            for (const XmlAttributeRow* at = first; at != end; ++at) {
                take(at->Name());
            }
        });
    }
    // Whether the summary stands for a row of this table whose next sibling is the element.
    bool CoveredIsPreviousSibling(const XmlAttributeNameSummary& summary) const {
        const auto* const covered = static_cast<const XmlRow*>(summary.Element());
        const XmlRow* const rows = table.rows.data();
        const std::less<const XmlRow*> before;
        return covered != nullptr && !before(covered, rows) &&
               before(covered, rows + table.rows.size()) && covered->nextSibling != kNoRow &&
               &rows[covered->nextSibling] == &element;
    }
};

// The start is tried first, as the cursor of AttributeValue wants. Then the index answers for the
// element it covers, and the summary rules out most names the element it covers lacks; an
// element known to be large is summarised on its first search, since a record reading its
// fields misses a few on most such elements and a summary costs less than one scan. Otherwise
// the element is scanned from `start` to its last attribute and from its first to `start`. When
// that passed many attributes, an element not summarised before is indexed for the next
// searches if the name was there (read out of order), and one not summarised at all is
// summarised if it was not. A summarised element is indexed once its long scans have passed a
// few times its attributes.
template <class List, class Name>
typename List::Position FindAttributeInList(const List& list, const Name& name,
                                            typename List::Position start,
                                            XmlAttributeIndex& index) {
    using Position = typename List::Position;
    if (start != list.End() && list.Matches(start, name)) {
        return start;
    }
    if (index.Covers(list.Element())) {
        return list.FromEntry(index.FindEntry(SearchedName(name)));
    }
    XmlAttributeNameSummary& summary = index.Summary();
    const bool summarisedBefore = summary.Covers(list.Element());
    const bool summarisedNow = !summarisedBefore && list.KnownLarge();
    if (summarisedNow) {
        list.Summarise(summary);
    }
    const bool summarised = summarisedBefore || summarisedNow;
    if (summarised && !MayHold(summary, name)) {
        return list.End();
    }
    std::size_t scanned = 0;
    const auto scan = [&](Position from, Position to) {
        for (Position at = from; at != to; at = list.Next(at), ++scanned) {
            if (list.Matches(at, name)) {
                return at;
            }
        }
        return list.End();
    };
    Position found = scan(start != list.End() ? list.Next(start) : start, list.End());
    if (found == list.End()) {
        found = scan(list.First(), start);
    }
    if (scanned > XmlAttributeIndex::kScanLimit) {
        if (summarisedBefore ? summary.SpendScan(scanned) : found != list.End()) {
            list.Index(index);
        } else if (!summarised) {
            list.Summarise(summary);
        }
    }
    return found;
}

}  // namespace haldor::xml
