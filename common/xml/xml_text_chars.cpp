#include "common/xml/xml_text_chars.h"

#include "common/xml/utf16_surrogates.h"

namespace haldor::xml {
namespace {

// Whether the unit at `i` can stand in an XML text: a character of XML's Char production, or one
// half of a surrogate pair (which together stand for a character beyond U+FFFF, all of which XML
// holds).
bool IsWritableAt(std::u16string_view text, std::size_t i) {
    const char16_t unit = text[i];
    if (unit >= 0x20 && unit < 0xD800) {
        return true;  // checked first: nearly every unit of every text is here
    }
    if (unit < 0x20) {
        return unit == u'\t' || unit == u'\n' || unit == u'\r';
    }
    if (IsHighSurrogate(unit)) {
        return i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    }
    if (IsLowSurrogate(unit)) {
        return i > 0 && IsHighSurrogate(text[i - 1]);
    }
    return unit != 0xFFFE && unit != 0xFFFF;
}

}  // namespace

std::u16string_view XmlWritableText(std::u16string_view text, std::u16string& storage,
                                    std::size_t& leftOut) {
    leftOut = 0;
    std::size_t i = 0;
    while (i < text.size() && IsWritableAt(text, i)) {
        ++i;
    }
    if (i == text.size()) {
        return text;
    }
    storage.assign(text.substr(0, i));
    for (; i < text.size(); ++i) {
        if (IsWritableAt(text, i)) {
            storage += text[i];
        } else {
            ++leftOut;
        }
    }
    return storage;
}

}  // namespace haldor::xml
