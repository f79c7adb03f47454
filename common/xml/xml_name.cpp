#include "common/xml/xml_name.h"

#include <cstddef>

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
bool InRanges(char32_t ch, const CodePointRange (&ranges)[N]) {
    for (const CodePointRange& range : ranges) {
        if (ch >= range.first && ch <= range.last) {
            return true;
        }
    }
    return false;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

bool IsXmlName(std::u16string_view name) {
    if (name.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        char32_t ch = name[i];
        if (IsHighSurrogate(name[i]) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(name[i]) || IsLowSurrogate(name[i])) {
            return false;
        }
        const bool start = InRanges(ch, kNameStartRanges);
        if (!start && (i == 0 || !InRanges(ch, kNameOnlyRanges))) {
            return false;
        }
    }
    return true;
}

}  // namespace haldor::xml
