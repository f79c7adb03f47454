// XML names: what an element or attribute may be called. The DOM refuses to make a node of any
// other name, so a path component or field name can never inject markup into a document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace haldor::xml {

// True when `name` is a non-empty XML 1.0 Name (letters, digits and the few punctuation marks
// the standard allows, not starting with a digit, '-' or '.'). Lone surrogates are refused.
bool IsXmlName(std::u16string_view name);

// NameEquals for a name holding a NUL or a unit beyond ASCII: compared in its UTF-8 form.
bool ConvertedNameEquals(std::string_view stored, std::u16string_view name);

// Whether a name as a document stores it (UTF-8, NUL-terminated) is exactly `name`. ASCII names,
// which every name of the system is, compare unit by unit without a conversion; this runs for
// every attribute and element a lookup passes, so it is inline.
inline bool NameEquals(const char* stored, std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        // One test catches both rare cases: a NUL and a unit beyond ASCII.
        if (static_cast<char16_t>(unit - 1) >= 0x7F) {
            return ConvertedNameEquals(stored, name);
        }
        if (static_cast<unsigned char>(stored[i]) != unit) {
            return false;  // also where the stored name ends
        }
    }
    return stored[name.size()] == '\0';
}

// The same for a stored name given with its length (a loaded table's names are views of the
// document's text).
inline bool NameEquals(std::string_view stored, std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (static_cast<char16_t>(unit - 1) >= 0x7F) {
            return ConvertedNameEquals(stored, name);
        }
        if (i == stored.size() || static_cast<unsigned char>(stored[i]) != unit) {
            return false;
        }
    }
    return stored.size() == name.size();
}

// A record's field name as an attribute is named: "name", or "name:i" as list fields are passed,
// up to its end or first colon.
inline std::u16string_view FieldBaseName(const char16_t* name) {
    if (name == nullptr) {
        return {};
    }
    const char16_t* end = name;
    while (*end != u'\0' && *end != u':') {
        ++end;
    }
    return {name, static_cast<std::size_t>(end - name)};
}

// Whether every byte of a stored name may stand in a field's base name as it is: ASCII other than
// ':'. Read eight bytes at a time (the last word may overlap the one before).
inline bool IsPlainFieldNameText(std::string_view stored) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto plain = [](std::uint64_t word) {
        const std::uint64_t colons = word ^ (kOnes * ':');  // a zero byte where a ':' was
        return ((word | ((colons - kOnes) & ~colons)) & kHighs) == 0;
    };
    const char* const bytes = stored.data();
    const std::size_t size = stored.size();
    if (size < 4) {
        for (std::size_t i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(bytes[i]) >= 0x80 || bytes[i] == ':') {
                return false;
            }
        }
        return true;
    }
    if (size < 8) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + size - 4, 4);
        return plain(low | std::uint64_t{high} << 32);
    }
    std::uint64_t word = 0;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        std::memcpy(&word, bytes + at, 8);
        if (!plain(word)) {
            return false;
        }
    }
    std::memcpy(&word, bytes + size - 8, 8);
    return plain(word);
}

// NameEquals(stored, FieldBaseName(name)) in one pass, for ASCII field names (all of the
// system's): every field a record reads is matched so. False for a name beyond ASCII, which the
// caller then matches the general way. The name's units are read only while they equal the
// stored bytes, and a stored name holds no NUL, so the comparison never reads past the name's
// NUL.
inline bool FieldNameEquals(std::string_view stored, const char16_t* name) {
    const std::size_t length = stored.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (name[i] != static_cast<unsigned char>(stored[i])) {
            return false;
        }
    }
    // Equal units that are ':' or beyond ASCII would make a false match: the base name ends at
    // the colon, and the UTF-8 form of such a unit differs from the byte it equals.
    return (name[length] == u'\0' || name[length] == u':') && IsPlainFieldNameText(stored);
}

}  // namespace haldor::xml
