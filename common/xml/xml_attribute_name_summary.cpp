#include "common/xml/xml_attribute_name_summary.h"

#include <string>

#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Whether every unit of a name is ASCII, when its units are the bytes it is stored as.
bool IsAscii(std::u16string_view name) {
    char16_t units = 0;
    for (const char16_t unit : name) {
        units |= unit;
    }
    return units < 0x80;
}

}  // namespace

void XmlAttributeNameSummary::Build(pugi::xml_node element) {
    Build(element.internal_object(), [&element](auto take) {
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            take(attribute.name());
        }
    });
}

bool XmlAttributeNameSummary::MayHold(std::u16string_view name) const {
    if (IsAscii(name)) {
        return HoldsKey(NameKey(name.data(), name.size()));
    }
    return MayHoldStored(Utf16ToUtf8(name));
}

bool XmlAttributeNameSummary::SpendScan(std::size_t scanned) {
    if (scanned > m_scanBudget) {
        return true;
    }
    m_scanBudget -= scanned;
    return false;
}

}  // namespace haldor::xml
