// Where a record's fields stand among the attributes of the element it reads. A record whose
// fields are a table (records/field_exchange.h) reads the same fields from every element of a
// list, and the elements of a list repeat their attribute names one after another
// (XmlRow::repeatsNames). So the position of each field's attribute, found by name on one
// element, holds for the next: the fields of a 1,000-item scene are looked up by name once, and
// read by position from then on.
//
// A field's attribute is the one its lookup finds when the table's fields are looked up in order
// with one cursor from the first attribute (Node::FieldValue). Elements name each attribute once,
// so that is the attribute of its name; a parsed text repeating one gets the same answer on
// every element of a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/xml/field_name_view.h"
#include "common/xml/xml_table.h"

namespace haldor::xml {

// The name of the field at `index` of the table of fields at `fields`.
using FieldNameOf = const FieldNameView& (*)(const void* fields, std::size_t index);

// A table of fields laid out on one element: the text of each field's attribute. Valid while the
// document is unchanged and until the same table is laid out again.
class LaidOutFields {
public:
    // The text of the attribute of the field at `index`, as the document stores it (UTF-8);
    // false when the element has none.
    bool Text(std::size_t index, std::string_view& text) const {
        const std::uint32_t position = m_positions[index];
        if (position == kNoRow) {
            return false;
        }
        text = m_attributes[position].Value();
        return true;
    }

private:
    friend class FieldLayouts;
    const std::uint32_t* m_positions = nullptr;
    const XmlAttributeRow* m_attributes = nullptr;  // the element's first attribute
};

// A loaded table's layouts: one for each table of fields read on its elements, for the element
// it was read on last. Tables of fields are told apart by their address; a program has a few.
class FieldLayouts {
public:
    struct Layout {
        const void* fields = nullptr;
        std::uint32_t row = kNoRow;  // the element it stands for
        // Per field: the position of its attribute among the element's, or kNoRow for none.
        std::vector<std::uint32_t> positions;
        std::uint32_t end = 0;  // the position after the last attribute found
    };

    // The layout kept for `fields`; a new one stands for no element.
    Layout& Of(const void* fields);
    // Whether `layout` holds for the element at `row` of `table`: when it stands for that
    // element, or for the previous one whose names the element repeats (it then stands for the
    // element).
    static bool HoldsFor(Layout& layout, const XmlTable& table, std::uint32_t row);
    // The fields laid out on the element at `row` of `table`, which `layout` stands for.
    static LaidOutFields On(const Layout& layout, const XmlTable& table, std::uint32_t row);
    // Forgets every layout: the table goes.
    void Forget() { m_layouts.clear(); }

private:
    std::vector<Layout> m_layouts;
};

}  // namespace haldor::xml
