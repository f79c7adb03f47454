#include "common/xml/serialize_node_values.h"

#include <cstdint>

#include "common/xml/field_value_text.h"
#include "platform/base/guid_text.h"
#include "platform/text/convert.h"
#include "platform/text/number_parse.h"

namespace haldor::xml {

bool ReadByte(std::string_view text, BYTE& value) {
    INT wide = 0;
    const bool read = ReadInt32(text, wide);
    value = static_cast<BYTE>(static_cast<std::uint32_t>(wide) & 0xFF);
    return read;
}

bool ReadUInt32(std::string_view text, DWORD& value) {
    INT64 wide = 0;
    const bool read = ReadInt64(text, wide);
    value = static_cast<DWORD>(static_cast<std::uint64_t>(wide) & 0xFFFFFFFFu);
    return read;
}

bool ReadUInt64(std::string_view text, UINT64& value) {
    value = ParseUInt64(text, 10);
    return !text.empty();
}

bool ReadDouble(std::string_view text, double& value) {
    value = ParseDouble(text);
    return !text.empty();
}

bool ReadFloat(std::string_view text, float& value) {
    value = ParseFloat(text);
    return !text.empty();
}

bool ReadGuid(std::string_view text, GUID& value) {
    return ParseBracedGuid(text, &value);
}

bool ReadText(std::string_view text, CString& value) {
    if (text.empty()) {  // as most text fields of a saved record are
        value.Empty();
        return true;
    }
    value = CString(Utf8ToUtf16(text));
    return true;
}

std::u16string_view ValueText::Wide() {
    for (std::size_t i = 0; i < m_length; ++i) {
        m_wide[i] = static_cast<char16_t>(static_cast<unsigned char>(m_text[i]));
    }
    return {m_wide, m_length};
}

ValueText MakeValueText(const char* text, std::size_t length) {
    ValueText made;
    made.m_length = length < ValueText::kCapacity ? length : ValueText::kCapacity;
    for (std::size_t i = 0; i < made.m_length; ++i) {
        made.m_text[i] = text[i];
    }
    return made;
}

namespace {

template <class Value>
ValueText WrittenValueText(const Value& value) {
    char text[kLongestFieldValueText] = {};
    return MakeValueText(text, static_cast<std::size_t>(PutFieldValue(value, text) - text));
}

}  // namespace

ValueText WriteInt32(INT value) {
    return WrittenValueText(value);
}

ValueText WriteByte(BYTE value) {
    return WrittenValueText(value);
}

ValueText WriteUInt32(DWORD value) {
    return WrittenValueText(value);
}

ValueText WriteInt64(INT64 value) {
    return WrittenValueText(value);
}

ValueText WriteUInt64(UINT64 value) {
    return WrittenValueText(value);
}

ValueText WriteDouble(double value) {
    return WrittenValueText(value);
}

ValueText WriteFloat(float value) {
    return WrittenValueText(value);
}

ValueText WriteGuid(GUID value) {
    return WrittenValueText(value);
}

}  // namespace haldor::xml
