#include "common/xml/xml_attribute_index.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "common/xml/xml_name.h"
#include "platform/base/guid_text.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Room for the ~150 fields of an item element without growing on the way.
constexpr std::size_t kSmallestTable = 512;

// Attribute names come from documents from outside, so the hash is keyed with a secret made
// once per process: with a hash anyone can compute, a document could give an element thousands
// of names that all land in one chain, and indexing it would cost the square of their number.
// SipHash-1-3, a keyed hash made for tables like this one, over the UTF-8 bytes of a name.
class NameHasher {
public:
    NameHasher() {
        const auto [k0, k1] = Key();
        m_v[0] = k0 ^ 0x736f6d6570736575ull;
        m_v[1] = k1 ^ 0x646f72616e646f6dull;
        m_v[2] = k0 ^ 0x6c7967656e657261ull;
        m_v[3] = k1 ^ 0x7465646279746573ull;
    }

    void Add(unsigned char byte) {
        m_word |= std::uint64_t{byte} << (8 * (m_length % 8));
        if (++m_length % 8 == 0) {
            Compress(m_word);
            m_word = 0;
        }
    }

    // Eight bytes at once, the first in the lowest bits as Add gathers them; only while no
    // partial word is gathered.
    void AddWord(std::uint64_t word) {
        Compress(word);
        m_length += 8;
    }

    std::uint32_t Finish() {
        Compress(m_word | (std::uint64_t{m_length & 0xFF} << 56));
        m_v[2] ^= 0xFF;
        for (int i = 0; i < 3; ++i) {
            Round();
        }
        return static_cast<std::uint32_t>(m_v[0] ^ m_v[1] ^ m_v[2] ^ m_v[3]);
    }

private:
    struct KeyWords {
        std::uint64_t k0;
        std::uint64_t k1;
    };

    // 122 random bits from the kernel's generator, drawn once.
    static KeyWords Key() {
        static const KeyWords key = [] {
            GUID random = GUID_NULL;
            CoCreateGuid(&random);
            KeyWords words{};
            static_assert(sizeof random == sizeof words);
            std::memcpy(&words, &random, sizeof words);
            return words;
        }();
        return key;
    }

    static std::uint64_t Rotate(std::uint64_t value, int bits) {
        return (value << bits) | (value >> (64 - bits));
    }

    void Round() {
        std::uint64_t* v = m_v;
        v[0] += v[1];
        v[1] = Rotate(v[1], 13) ^ v[0];
        v[0] = Rotate(v[0], 32);
        v[2] += v[3];
        v[3] = Rotate(v[3], 16) ^ v[2];
        v[0] += v[3];
        v[3] = Rotate(v[3], 21) ^ v[0];
        v[2] += v[1];
        v[1] = Rotate(v[1], 17) ^ v[2];
        v[2] = Rotate(v[2], 32);
    }

    void Compress(std::uint64_t word) {
        m_v[3] ^= word;
        Round();
        m_v[0] ^= word;
    }

    std::uint64_t m_v[4];
    std::uint64_t m_word = 0;  // the bytes of the word being gathered
    std::size_t m_length = 0;
};

// Names are hashed a word at a time: a large element's index hashes each of its names.
std::uint32_t HashUtf8(std::string_view name) {
    NameHasher hasher;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            word |= std::uint64_t{static_cast<unsigned char>(name[i + k])} << (8 * k);
        }
        hasher.AddWord(word);
    }
    for (; i < name.size(); ++i) {
        hasher.Add(static_cast<unsigned char>(name[i]));
    }
    return hasher.Finish();
}

// The same hash of a UTF-16 name: the units of an ASCII name are the bytes it is stored as, so
// only other names need converting.
std::uint32_t HashUtf16(std::u16string_view name) {
    NameHasher hasher;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            if (name[i + k] >= 0x80) {
                return HashUtf8(Utf16ToUtf8(name));
            }
            word |= std::uint64_t{name[i + k]} << (8 * k);
        }
        hasher.AddWord(word);
    }
    for (; i < name.size(); ++i) {
        if (name[i] >= 0x80) {
            return HashUtf8(Utf16ToUtf8(name));
        }
        hasher.Add(static_cast<unsigned char>(name[i]));
    }
    return hasher.Finish();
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
                                     Matches matches, std::size_t& steps) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    // The table is never full, so every chain ends at a free slot.
    while (slots[i].attribute != nullptr && !(slots[i].hash == hash && matches(slots[i]))) {
        i = (i + 1) & mask;
        ++steps;
    }
    return i;
}

const void* XmlAttributeIndex::FindEntry(std::u16string_view name) const {
    if (m_slots.empty()) {
        return nullptr;
    }
    const std::size_t i = Probe(
        m_slots, HashUtf16(name),
        [name](const Slot& slot) {
            return NameEquals(std::string_view(slot.name, slot.nameLength), name);
        },
        m_probeSteps);
    return m_slots[i].attribute;
}

bool XmlAttributeIndex::StartBuild(std::size_t count) {
    ForgetIndexed();
    try {
        m_slots.assign(TableSizeFor(count), Slot{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_count = 0;
    return true;
}

void XmlAttributeIndex::TakeIn(std::string_view name, const void* attribute) {
    const std::uint32_t hash = HashUtf8(name);
    const std::size_t slot = Probe(
        m_slots, hash,
        [name](const Slot& slot) { return std::string_view(slot.name, slot.nameLength) == name; },
        m_probeSteps);
    if (m_slots[slot].attribute == nullptr) {
        Insert(slot, hash, name, attribute);
    }
}

void XmlAttributeIndex::Build(pugi::xml_node element) {
    const auto attributes = element.attributes();
    const auto count =
        static_cast<std::size_t>(std::distance(attributes.begin(), attributes.end()));
    Build(element.internal_object(), count, [&attributes](auto take) {
        for (pugi::xml_attribute attribute : attributes) {
            take(attribute.name(), attribute.internal_object());
        }
    });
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
    const std::string_view name = attribute.name();
    const std::uint32_t hash = HashUtf8(name);
    Insert(Probe(
               m_slots, hash, [](const Slot&) { return false; }, m_probeSteps),
           hash, name, attribute.internal_object());
}

void XmlAttributeIndex::Forget() {
    ForgetIndexed();
    m_summary.Forget();
}

void XmlAttributeIndex::ForgetIndexed() {
    m_element = nullptr;
    m_written = nullptr;
}

void XmlAttributeIndex::Insert(std::size_t slot, std::uint32_t hash, std::string_view name,
                               const void* attribute) {
    m_slots[slot] = Slot{hash, static_cast<std::uint32_t>(name.size()), name.data(), attribute};
    ++m_count;
}

void XmlAttributeIndex::Rehash(std::size_t size) {
    std::vector<Slot> slots(size);
    for (const Slot& slot : m_slots) {
        if (slot.attribute != nullptr) {
            slots[Probe(
                slots, slot.hash, [](const Slot&) { return false; }, m_probeSteps)] = slot;
        }
    }
    m_slots.swap(slots);
}

}  // namespace haldor::xml
