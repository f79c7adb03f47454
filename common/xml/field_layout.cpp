#include "common/xml/field_layout.h"

namespace haldor::xml {

FieldLayouts::Layout& FieldLayouts::Of(const void* fields) {
    for (Layout& layout : m_layouts) {
        if (layout.fields == fields) {
            return layout;
        }
    }
    Layout& made = m_layouts.emplace_back();
    made.fields = fields;
    return made;
}

bool FieldLayouts::HoldsFor(Layout& layout, const XmlTable& table, std::uint32_t row) {
    if (layout.row == row) {
        return true;
    }
    // The element repeats the names of the element before it; when the layout stands for that
    // one, it holds. (Text between two elements of a list ends the run.)
    if (layout.row == kNoRow || !table.rows[row].repeatsNames ||
        table.rows[layout.row].nextSibling != row) {
        return false;
    }
    layout.row = row;
    return true;
}

LaidOutFields FieldLayouts::On(const Layout& layout, const XmlTable& table, std::uint32_t row) {
    LaidOutFields laidOut;
    laidOut.m_positions = layout.positions.data();
    laidOut.m_attributes = table.attributes.data() + table.rows[row].firstAttribute;
    return laidOut;
}

}  // namespace haldor::xml
