#include "common/xml/serialize_node_values.h"

#include <charconv>
#include <cstdint>

#include "common/xml/scientific_double_text.h"
#include "platform/base/guid_text.h"
#include "platform/text/number_parse.h"

namespace haldor::xml {

bool ReadInt32(std::string_view text, INT& value) {
    value = ParseLong(text, 10);
    return !text.empty();
}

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

bool ReadInt64(std::string_view text, INT64& value) {
    value = ParseInt64(text, 10);
    return !text.empty();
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

// The texts of "%i", "%I64d", "%I64u" and "%.9e" as the platform's Format writes them (the tests
// hold the two together), written directly: every number field of a saved record goes through
// here, and the general format engine costs several times as much.
template <class Number>
ValueText WriteDecimal(Number value) {
    char buffer[24] = {};
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return MakeValueText(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

ValueText WriteInt32(INT value) {
    return WriteDecimal(value);
}

ValueText WriteByte(BYTE value) {
    return WriteDecimal(static_cast<INT>(value));
}

ValueText WriteUInt32(DWORD value) {
    return WriteDecimal(static_cast<INT64>(value));
}

ValueText WriteInt64(INT64 value) {
    return WriteDecimal(value);
}

ValueText WriteUInt64(UINT64 value) {
    return WriteDecimal(value);
}

ValueText WriteDouble(double value) {
    char buffer[kScientificDoubleTextMax];
    return MakeValueText(buffer,
                         static_cast<std::size_t>(PutScientificDouble(value, buffer) - buffer));
}

ValueText WriteFloat(float value) {
    return WriteDouble(static_cast<double>(value));
}

ValueText WriteGuid(GUID value) {
    char text[GUID_STRING_LENGTH];
    WriteBracedGuid(value, text);
    return MakeValueText(text, GUID_STRING_LENGTH);
}

}  // namespace haldor::xml
