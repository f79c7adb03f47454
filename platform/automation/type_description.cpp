#include "platform/automation/type_description.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/base/guid_text.h"

namespace haldor::automation {

namespace {

constexpr char16_t kSeparator = u' ';
constexpr std::u16string_view kRetvalMark = u"retval";

template <class Integer>
void AppendDecimal(Integer value, std::u16string* text) {
    const std::string digits = std::to_string(value);
    text->append(digits.begin(), digits.end());
}

// Takes the text up to the next `separator` (or the end) off the front of `rest`.
std::u16string_view TakeField(std::u16string_view* rest, char16_t separator) {
    const std::size_t end = rest->find(separator);
    const std::u16string_view field = rest->substr(0, end);
    rest->remove_prefix(end == std::u16string_view::npos ? rest->size() : end + 1);
    return field;
}

// A decimal number of at most the digits the type holds, with an optional minus sign.
std::optional<std::int64_t> ReadDecimal(std::u16string_view text, std::int64_t min,
                                        std::int64_t max) {
    const bool negative = !text.empty() && text.front() == u'-';
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (unit - u'0');
    }
    value = negative ? -value : value;
    if (value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

bool ReadParam(std::u16string_view text, RemoteParam* param) {
    param->name = std::u16string(TakeField(&text, u':'));
    const auto type = ReadDecimal(TakeField(&text, u':'), 0, 0xFFFF);
    if (param->name.empty() || !type) {
        return false;
    }
    param->type = static_cast<VARTYPE>(*type);
    param->retval = text == kRetvalMark;
    return text.empty() || param->retval;
}

}  // namespace

std::u16string DescribeMember(const TypeLibraryInterface& type, const TypeLibraryMember& member) {
    WCHAR iid[GUID_STRING_BUFFER] = {};
    StringFromGUID2(type.iid, iid, GUID_STRING_BUFFER);
    std::u16string text(type.name);
    text += kSeparator;
    text += iid;
    text += kSeparator;
    text += member.name;
    text += kSeparator;
    AppendDecimal(member.id, &text);
    text += kSeparator;
    AppendDecimal(member.kind, &text);
    for (const TypeLibraryParam& param : member.params) {
        text += kSeparator;
        text += param.name;
        text += u':';
        AppendDecimal(param.type, &text);
        if (param.retval) {
            text += u':';
            text += kRetvalMark;
        }
    }
    return text;
}

bool ParseMemberDescription(std::u16string_view text, RemoteMember* member) {
    member->interfaceName = std::u16string(TakeField(&text, kSeparator));
    const std::u16string iidText(TakeField(&text, kSeparator));
    member->name = std::u16string(TakeField(&text, kSeparator));
    const auto id = ReadDecimal(TakeField(&text, kSeparator), std::numeric_limits<DISPID>::min(),
                                std::numeric_limits<DISPID>::max());
    const auto access = ReadDecimal(TakeField(&text, kSeparator), 0, 0xFFFF);
    if (member->interfaceName.empty() || member->name.empty() || !id || !access ||
        FAILED(IIDFromString(iidText.c_str(), &member->interfaceId))) {
        return false;
    }
    member->id = static_cast<DISPID>(*id);
    member->access = static_cast<WORD>(*access);
    member->params.clear();
    while (!text.empty()) {
        if (member->params.size() == kMaxDescribedParams) {
            return false;
        }
        RemoteParam param;
        if (!ReadParam(TakeField(&text, kSeparator), &param)) {
            return false;
        }
        member->params.push_back(std::move(param));
    }
    return true;
}

}  // namespace haldor::automation
