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
    // A number is ASCII: the first other character ends it, and with it the copy.
    std::string number;
    for (const char16_t ch : value) {
        if (ch >= 0x80) {
            break;
        }
        number.push_back(static_cast<char>(ch));
    }
    float result = 0;
    haldor::xml::ReadFloat(number, result);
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
