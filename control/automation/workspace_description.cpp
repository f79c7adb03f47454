#include "control/automation/workspace_description.h"

#include <cstdint>
#include <string_view>

#include "platform/text/number_parse.h"

namespace haldor::automation {

namespace {

// Calls `each` for every piece of `text` between separators, in order.
template <class Each>
void ForEachPiece(std::u16string_view text, char16_t separator, Each each) {
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        each(text.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

// One number of a shared texture handle, as its 32 bits.
std::uint32_t HandleHalf(CString text) {
    text.Trim();
    return text.str().starts_with(u"-") ? static_cast<std::uint32_t>(ParseLong(text.str(), 0))
                                        : static_cast<std::uint32_t>(ParseULong(text.str(), 0));
}

}  // namespace

LONG WorkspaceDescription::Number(const char16_t* key) const {
    const auto found = options.find(key);
    return found == options.end() ? 0 : ParseLong(found->second.str(), 10);
}

ULONG WorkspaceDescription::UnsignedNumber(const char16_t* key) const {
    const auto found = options.find(key);
    return found == options.end() ? 0 : ParseULong(found->second.str(), 10);
}

WorkspaceDescription ParseWorkspaceDescription(const CString& description) {
    WorkspaceDescription parsed;
    const std::u16string_view text = description.str();
    const std::size_t ampersand = text.find(u'&');
    ForEachPiece(text.substr(0, ampersand), u',',
                 [&parsed](std::u16string_view field) { parsed.head.emplace_back(field); });
    if (ampersand == std::u16string_view::npos) {
        return parsed;
    }
    ForEachPiece(text.substr(ampersand + 1), u'&', [&parsed](std::u16string_view option) {
        const std::size_t colon = option.find(u':');
        const std::u16string_view key = option.substr(0, colon);
        const std::u16string_view value =
            colon == std::u16string_view::npos ? std::u16string_view() : option.substr(colon + 1);
        parsed.options.insert_or_assign(std::u16string(key), CString(value));
    });
    return parsed;
}

INT64 ParseSharedTextureHandle(const CString& value) {
    const std::u16string_view text = value.str();
    const std::size_t comma = text.find(u',');
    const std::uint64_t low = HandleHalf(CString(text.substr(0, comma)));
    const std::uint64_t high =
        comma == std::u16string_view::npos ? 0 : HandleHalf(CString(text.substr(comma + 1)));
    return static_cast<INT64>((high << 32) | low);
}

}  // namespace haldor::automation
