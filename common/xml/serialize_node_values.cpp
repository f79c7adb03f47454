#include "common/xml/serialize_node_values.h"

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/util/number_parse.h"
#include "common/xml/xml_text_convert.h"
#include "platform/base/guid_text.h"

namespace haldor::xml {
namespace {

bool IsBlank(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Calls `read` with the text as UTF-16: the shared readers read UTF-16. Number texts are short
// ASCII, widened on the stack; anything else is converted.
template <class Read>
auto ReadWide(std::string_view text, Read read) {
    constexpr std::size_t kInline = 64;
    char16_t wide[kInline];
    if (text.size() <= kInline) {
        bool ascii = true;
        for (std::size_t i = 0; i < text.size(); ++i) {
            ascii &= static_cast<unsigned char>(text[i]) < 0x80;
            wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
        }
        if (ascii) {
            return read(std::u16string_view(wide, text.size()));
        }
    }
    return read(std::u16string_view(ToUtf16(text)));
}

// A magnitude beyond the range of a double: the C library tells overflow from underflow, read in
// the "C" locale so that the decimal separator stays a point.
double ReadOutOfRange(const std::string& number) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, cLocale);
}

double ReadLeadingDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // A second sign starts no number ("+-1" reads as 0), though from_chars would take a minus.
    if (i < text.size() && text[i] == '-') {
        return 0.0;
    }
    double value = 0.0;
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = ReadOutOfRange(std::string(first, end));
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

bool ReadInt32(std::string_view text, INT& value) {
    value = ReadWide(text, [](std::u16string_view wide) { return ParseLong(wide, 10); });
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
    value = ReadWide(text, [](std::u16string_view wide) { return ParseInt64(wide, 10); });
    return !text.empty();
}

bool ReadUInt64(std::string_view text, UINT64& value) {
    value = ReadWide(text, [](std::u16string_view wide) { return ParseUInt64(wide, 10); });
    return !text.empty();
}

bool ReadDouble(std::string_view text, double& value) {
    value = ReadLeadingDouble(text);
    return !text.empty();
}

bool ReadFloat(std::string_view text, float& value) {
    // Halfway between FLT_MAX and the next power of two: from here on a value rounds to infinity,
    // and a plain conversion of it would be undefined.
    constexpr double kFloatOverflow = 0x1.ffffffp127;
    double wide = 0.0;
    const bool read = ReadDouble(text, wide);
    if (wide >= kFloatOverflow || wide <= -kFloatOverflow) {
        value = wide > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    } else {
        value = static_cast<float>(wide);
    }
    return read;
}

bool ReadGuid(std::string_view text, GUID& value) {
    value = GUID_NULL;
    if (text.size() != GUID_STRING_LENGTH) {
        return false;
    }
    WCHAR braced[GUID_STRING_BUFFER];
    for (int i = 0; i < GUID_STRING_LENGTH; ++i) {
        braced[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    }
    braced[GUID_STRING_LENGTH] = u'\0';
    return SUCCEEDED(IIDFromString(braced, &value));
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
    char buffer[24];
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
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 9);
    return MakeValueText(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

ValueText WriteFloat(float value) {
    return WriteDouble(static_cast<double>(value));
}

ValueText WriteGuid(GUID value) {
    WCHAR wide[GUID_STRING_BUFFER];
    StringFromGUID2(value, wide, GUID_STRING_BUFFER);
    char buffer[GUID_STRING_LENGTH];
    for (int i = 0; i < GUID_STRING_LENGTH; ++i) {
        buffer[i] = static_cast<char>(wide[i]);
    }
    return MakeValueText(buffer, GUID_STRING_LENGTH);
}

}  // namespace haldor::xml
