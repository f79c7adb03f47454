#include "records/packed_text.h"

#include <algorithm>
#include <string>

#include "common/util/text_helpers.h"
#include "platform/text/number_parse.h"

INT ReadPackedInt32(std::u16string_view value) {
    return ParseLong(value, 10);
}

INT64 ReadPackedInt64(std::u16string_view value) {
    return ParseInt64(value, 10);
}

DWORD ReadPackedUInt32(std::u16string_view value) {
    return ParseULong(value, 10);
}

float ReadPackedFloat(std::u16string_view value) {
    // A number is ASCII: the first other character ends it.
    std::size_t ascii = 0;
    while (ascii < value.size() && value[ascii] < 0x80) {
        ++ascii;
    }
    return ParseFloat(value.substr(0, ascii));
}

// UTF-8 text reads as its UTF-16 form does (platform/text/number_parse.h), and its readers take
// the plain decimal forms a save writes in one pass.
INT ReadPackedInt32(std::string_view value) {
    return ParseLong(value, 10);
}

INT64 ReadPackedInt64(std::string_view value) {
    return ParseInt64(value, 10);
}

DWORD ReadPackedUInt32(std::string_view value) {
    // A saved value is plain digits, which the 64-bit reader reads directly and exactly; within
    // the range of 32 bits that is the value the general reading gives.
    constexpr std::size_t kMostDigits = 10;  // "4294967295"
    const bool plainDigits = !value.empty() && value.size() <= kMostDigits &&
                             std::all_of(value.begin(), value.end(),
                                         [](char unit) { return unit >= '0' && unit <= '9'; });
    if (const INT64 plain = plainDigits ? ParseInt64(value, 10) : -1;
        plain >= 0 && plain <= INT64{0xFFFFFFFF}) {
        return static_cast<DWORD>(plain);
    }
    // The unsigned 32-bit reader takes UTF-16 only. The number is ASCII, so the widened ASCII
    // start of the value reads as the whole value would.
    std::u16string wide;
    for (const char unit : value) {
        if (static_cast<unsigned char>(unit) >= 0x80) {
            break;
        }
        wide.push_back(static_cast<char16_t>(unit));
    }
    return ReadPackedUInt32(std::u16string_view(wide));
}

float ReadPackedFloat(std::string_view value) {
    return ParseFloat(value);
}

void AppendPackedValue(CString& text, INT value) {
    AppendDecimal(text, value);
}

void AppendPackedValue(CString& text, INT64 value) {
    AppendDecimal(text, value);
}

void AppendPackedValue(CString& text, DWORD value) {
    AppendDecimal(text, value);
}

void AppendPackedValue(CString& text, float value) {
    text.AppendFormat(u"%.9e", static_cast<double>(value));
}
