#include "common/xml/field_layout.h"

namespace haldor::xml {

const FieldLayouts::Layout* FieldLayouts::Holding(const XmlTable& table, const void* fields,
                                                  std::uint32_t row) {
    for (Layout& layout : m_layouts) {
        if (layout.fields != fields) {
            continue;
        }
        if (layout.row == row) {
            return &layout;
        }
        // The element repeats the names of the element before it; when the layout stands for
        // that one, it holds. (Text between two elements of a list ends the run.)
        if (!table.rows[row].repeatsNames || table.rows[layout.row].nextSibling != row) {
            return nullptr;
        }
        layout.row = row;
        return &layout;
    }
    return nullptr;
}

FieldLayouts::Layout& FieldLayouts::Fresh(const void* fields, std::uint32_t row) {
    Layout* kept = nullptr;
    for (Layout& layout : m_layouts) {
        if (layout.fields == fields) {
            kept = &layout;
        }
    }
    if (kept == nullptr) {
        kept = &m_layouts.emplace_back();
        kept->fields = fields;
    }
    kept->row = row;
    kept->positions.clear();
    kept->end = 0;
    return *kept;
}

LaidOutFields FieldLayouts::On(const Layout& layout, const XmlTable& table, std::uint32_t row) {
    LaidOutFields laidOut;
    laidOut.m_positions = layout.positions.data();
    laidOut.m_attributes = table.attributes.data() + table.rows[row].firstAttribute;
    return laidOut;
}

}  // namespace haldor::xml
