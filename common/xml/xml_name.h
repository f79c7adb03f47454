// XML names: what an element or attribute may be called. The DOM refuses to make a node of any
// other name, so a path component or field name can never inject markup into a document.
#pragma once

#include <cstddef>
#include <string_view>

namespace haldor::xml {

// True when `name` is a non-empty XML 1.0 Name (letters, digits and the few punctuation marks
// the standard allows, not starting with a digit, '-' or '.'). Lone surrogates are refused.
bool IsXmlName(std::u16string_view name);

// NameEquals for a name holding a NUL or a unit beyond ASCII: compared in its UTF-8 form.
bool ConvertedNameEquals(const char* stored, std::u16string_view name);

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

}  // namespace haldor::xml
