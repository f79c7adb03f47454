#include "common/xml/xml_name.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/xml/utf16_surrogates.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

constexpr CodePointRange kNameStartRanges[] = {
    {U':', U':'},     {U'A', U'Z'},     {U'_', U'_'},     {U'a', U'z'},
    {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2FF},    {0x370, 0x37D},
    {0x37F, 0x1FFF},  {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF},
    {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
};

constexpr CodePointRange kNameOnlyRanges[] = {
    {U'-', U'-'}, {U'.', U'.'}, {U'0', U'9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

template <std::size_t N>
constexpr bool InRanges(char32_t ch, const CodePointRange (&ranges)[N]) {
    for (const CodePointRange& range : ranges) {
        if (ch >= range.first && ch <= range.last) {
            return true;
        }
    }
    return false;
}

enum NameCharClass : std::uint8_t { kNotInName, kNameStart, kNameOnly };

constexpr NameCharClass ClassByRanges(char32_t ch) {
    return InRanges(ch, kNameStartRanges)  ? kNameStart
           : InRanges(ch, kNameOnlyRanges) ? kNameOnly
                                           : kNotInName;
}

// The classes of the ASCII characters, which every name of the system is made of, looked up
// instead of searched for.
constexpr std::array<NameCharClass, 0x80> kAsciiClasses = [] {
    std::array<NameCharClass, 0x80> classes{};
    for (char32_t ch = 0; ch < 0x80; ++ch) {
        classes[ch] = ClassByRanges(ch);
    }
    return classes;
}();

NameCharClass ClassOf(char32_t ch) {
    return ch < 0x80 ? kAsciiClasses[ch] : ClassByRanges(ch);
}

// Whether a character of that class may stand at that index of a name.
bool MayStandAt(NameCharClass charClass, std::size_t index) {
    return charClass == kNameStart || (charClass == kNameOnly && index > 0);
}

}  // namespace

bool IsXmlName(std::u16string_view name) {
    if (name.empty()) {
        return false;
    }
    std::size_t i = 0;
    // ASCII names, which every name of the system is, take one lookup per character.
    for (; i < name.size() && name[i] < 0x80; ++i) {
        if (!MayStandAt(kAsciiClasses[name[i]], i)) {
            return false;
        }
    }
    for (; i < name.size(); ++i) {
        const std::size_t position = i;
        char32_t ch = name[i];
        if (IsSurrogate(name[i])) {
            if (!IsHighSurrogate(name[i]) || i + 1 == name.size() || !IsLowSurrogate(name[i + 1])) {
                return false;
            }
            ch = 0x10000 + ((ch - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        }
        if (!MayStandAt(ClassOf(ch), position)) {
            return false;
        }
    }
    return true;
}

bool ConvertedNameEquals(std::string_view stored, std::u16string_view name) {
    if (name.find(u'\0') != std::u16string_view::npos) {
        return false;  // no stored name holds a NUL
    }
    return stored == Utf16ToUtf8(name);
}

}  // namespace haldor::xml
