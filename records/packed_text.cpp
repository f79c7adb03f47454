#include "records/packed_text.h"

#include <string>

#include "common/xml/serialize_node_values.h"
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
    // A number is ASCII: the first other character ends it, and with it the copy. Values as
    // written fit the buffer on the stack; only a longer one is copied to the heap.
    std::size_t ascii = 0;
    while (ascii < value.size() && value[ascii] < 0x80) {
        ++ascii;
    }
    float result = 0;
    const auto read = [&](char* number) {
        for (std::size_t i = 0; i < ascii; ++i) {
            number[i] = static_cast<char>(value[i]);
        }
        haldor::xml::ReadFloat(std::string_view(number, ascii), result);
    };
    constexpr std::size_t kShortNumber = 32;
    if (ascii <= kShortNumber) {
        char number[kShortNumber];
        read(number);
    } else {
        std::string number(ascii, '\0');
        read(number.data());
    }
    return result;
}

void AppendPackedValue(CString& text, INT value) {
    text.AppendFormat(u"%d", value);
}

void AppendPackedValue(CString& text, INT64 value) {
    text.AppendFormat(u"%I64d", value);
}

void AppendPackedValue(CString& text, DWORD value) {
    text.AppendFormat(u"%u", value);
}

void AppendPackedValue(CString& text, float value) {
    text.AppendFormat(u"%.9e", static_cast<double>(value));
}
