#include "engines/mediagraph/value_text.h"

#include <cstdio>

#include "platform/text/number_parse.h"

namespace haldor::mediagraph {

LONGLONG LeadingNumber(std::u16string_view text) {
    return ParseInt64(text, 10);
}

std::u16string NumberText(LONGLONG value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::string HexText(ULONGLONG value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
    return buffer;
}

HRESULT NewBstr(std::u16string_view text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::u16string LowerCase(std::u16string_view text) {
    std::u16string lowered(text);
    for (char16_t& c : lowered) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c + (u'a' - u'A'));
        }
    }
    return lowered;
}

std::u16string TextOf(const WCHAR* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

}  // namespace haldor::mediagraph
