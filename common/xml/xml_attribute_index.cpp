#include "common/xml/xml_attribute_index.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "common/xml/xml_name.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Room for the ~150 fields of an item element without growing on the way.
constexpr std::size_t kSmallestTable = 512;

// FNV-1a over the bytes of a name as the document stores it (UTF-8).
constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

std::uint32_t HashByte(std::uint32_t hash, unsigned char byte) {
    return (hash ^ byte) * kFnvPrime;
}

std::uint32_t HashUtf8(std::string_view name) {
    std::uint32_t hash = kFnvOffset;
    for (char byte : name) {
        hash = HashByte(hash, static_cast<unsigned char>(byte));
    }
    return hash;
}

// The same hash of a UTF-16 name: the units of an ASCII name are the bytes it is stored as, so
// only other names need converting.
std::uint32_t HashUtf16(std::u16string_view name) {
    std::uint32_t hash = kFnvOffset;
    for (char16_t unit : name) {
        if (unit >= 0x80) {
            return HashUtf8(Utf16ToUtf8(name));
        }
        hash = HashByte(hash, static_cast<unsigned char>(unit));
    }
    return hash;
}

// The smallest table that holds `count` attributes and one more at most half full.
std::size_t TableSizeFor(std::size_t count) {
    std::size_t size = kSmallestTable;
    while (size < 2 * (count + 1)) {
        size *= 2;
    }
    return size;
}

}  // namespace

template <class Matches>
std::size_t XmlAttributeIndex::Probe(const std::vector<Slot>& slots, std::uint32_t hash,
                                     Matches matches) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    // The table is never full, so every chain ends at a free slot.
    while (slots[i].attribute != nullptr && !(slots[i].hash == hash && matches(slots[i].name))) {
        i = (i + 1) & mask;
    }
    return i;
}

pugi::xml_attribute XmlAttributeIndex::Find(std::u16string_view name) const {
    if (m_slots.empty()) {
        return pugi::xml_attribute();
    }
    const std::size_t i = Probe(m_slots, HashUtf16(name),
                                [name](const char* stored) { return NameEquals(stored, name); });
    return pugi::xml_attribute(m_slots[i].attribute);
}

void XmlAttributeIndex::Build(pugi::xml_node element) {
    Forget();
    const auto attributes = element.attributes();
    const auto count =
        static_cast<std::size_t>(std::distance(attributes.begin(), attributes.end()));
    try {
        m_slots.assign(TableSizeFor(count), Slot{});
    } catch (const std::bad_alloc&) {
        return;
    }
    m_count = 0;
    for (pugi::xml_attribute attribute : attributes) {
        const char* name = attribute.name();
        const std::uint32_t hash = HashUtf8(name);
        const std::size_t slot = Probe(
            m_slots, hash, [name](const char* stored) { return std::strcmp(stored, name) == 0; });
        if (m_slots[slot].attribute == nullptr) {
            Insert(slot, hash, attribute);
        }
    }
    m_element = element.internal_object();
}

void XmlAttributeIndex::Add(pugi::xml_attribute attribute) {
    if (2 * (m_count + 1) > m_slots.size()) {
        try {
            Rehash(TableSizeFor(m_count + 1));
        } catch (const std::bad_alloc&) {
            Forget();
            return;
        }
    }
    const std::uint32_t hash = HashUtf8(attribute.name());
    Insert(Probe(m_slots, hash, [](const char*) { return false; }), hash, attribute);
}

void XmlAttributeIndex::Forget() {
    m_element = nullptr;
    m_written = nullptr;
}

void XmlAttributeIndex::Insert(std::size_t slot, std::uint32_t hash,
                               pugi::xml_attribute attribute) {
    m_slots[slot] = Slot{hash, attribute.name(), attribute.internal_object()};
    ++m_count;
}

void XmlAttributeIndex::Rehash(std::size_t size) {
    std::vector<Slot> slots(size);
    for (const Slot& slot : m_slots) {
        if (slot.attribute != nullptr) {
            slots[Probe(slots, slot.hash, [](const char*) { return false; })] = slot;
        }
    }
    m_slots.swap(slots);
}

}  // namespace haldor::xml
