#include "common/xml/xml_attribute_name_summary.h"

#include <cstring>
#include <string>

#include "common/xml/xml_attribute_index.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// The hash of a UTF-16 name's UTF-8 form. The units of an ASCII name are its stored bytes, and
// field names are short ASCII, so those are narrowed on the stack.
std::uint64_t SummaryHashOfWide(std::u16string_view name) {
    char narrow[64];
    if (name.size() <= sizeof narrow) {
        std::size_t i = 0;
        for (; i < name.size() && name[i] < 0x80; ++i) {
            narrow[i] = static_cast<char>(name[i]);
        }
        if (i == name.size()) {
            return XmlAttributeIndex::NameHash(std::string_view(narrow, i));
        }
    }
    return XmlAttributeIndex::NameHash(Utf16ToUtf8(name));
}

// The bits a name sets: three of kBits, from the name's hash mixed once more, so that names
// alike in their first and last bytes still spread.
template <class Visit>
void ForEachSummaryBit(std::uint64_t hash, Visit visit) {
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    hash ^= hash >> 29;
    visit(static_cast<unsigned>(hash) & 2047);
    visit(static_cast<unsigned>(hash >> 21) & 2047);
    visit(static_cast<unsigned>(hash >> 42) & 2047);
}

}  // namespace

void XmlAttributeNameSummary::Insert(std::uint64_t hash) {
    ForEachSummaryBit(hash,
                      [this](unsigned bit) { m_bits[bit / 64] |= std::uint64_t{1} << (bit % 64); });
}

bool XmlAttributeNameSummary::Holds(std::uint64_t hash) const {
    bool holds = true;
    ForEachSummaryBit(hash, [this, &holds](unsigned bit) {
        holds = holds && (m_bits[bit / 64] >> (bit % 64) & 1) != 0;
    });
    return holds;
}

void XmlAttributeNameSummary::Clear() {
    std::memset(m_bits, 0, sizeof m_bits);
}

void XmlAttributeNameSummary::Build(pugi::xml_node element) {
    Build(element.internal_object(), [&element](auto take) {
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            take(attribute.name());
        }
    });
}

bool XmlAttributeNameSummary::MayHold(std::u16string_view name) const {
    return Holds(SummaryHashOfWide(name));
}

bool XmlAttributeNameSummary::SpendScan(std::size_t scanned) {
    if (scanned > m_scanBudget) {
        return true;
    }
    m_scanBudget -= scanned;
    return false;
}

void XmlAttributeNameSummary::TakeIn(std::string_view name) {
    Insert(XmlAttributeIndex::NameHash(name));
}

}  // namespace haldor::xml
