#include "common/xml/serialize_node_values.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/base/guid_text.h"

namespace haldor::xml {
namespace {

bool IsBlank(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// The braced GUID form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": where the two digits of each
// of the 16 bytes stand, in text order (Data1, Data2 and Data3 most significant byte first, then
// the bytes of Data4), and where the hyphens stand.
constexpr std::size_t kGuidBytePositions[16] = {1,  3,  5,  7,  10, 12, 15, 17,
                                                20, 22, 25, 27, 29, 31, 33, 35};
constexpr std::size_t kGuidHyphenPositions[4] = {9, 14, 19, 24};

void GuidToTextOrder(const GUID& guid, BYTE bytes[16]) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<BYTE>(guid.Data2 >> 8);
    bytes[5] = static_cast<BYTE>(guid.Data2);
    bytes[6] = static_cast<BYTE>(guid.Data3 >> 8);
    bytes[7] = static_cast<BYTE>(guid.Data3);
    for (int i = 0; i < 8; ++i) {
        bytes[8 + i] = guid.Data4[i];
    }
}

GUID GuidFromTextOrder(const BYTE bytes[16]) {
    GUID guid{};
    guid.Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) |
                 DWORD{bytes[3]};
    guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        guid.Data4[i] = bytes[8 + i];
    }
    return guid;
}

// The value of each byte as a hexadecimal digit, kNotHex for the others.
constexpr std::uint8_t kNotHex = 0xFF;
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(kNotHex);
    for (int i = 0; i < 10; ++i) {
        values['0' + i] = static_cast<std::uint8_t>(i);
    }
    for (int i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<std::uint8_t>(10 + i);
        values['a' + i] = static_cast<std::uint8_t>(10 + i);
    }
    return values;
}();

// The leading decimal number of a text read straight from its UTF-8 form, by the rules of the
// program's shared number readers in base 10 (common/util/number_parse.h; the tests hold the two
// together): white space, an optional sign, then digits. Every byte those rules act on is ASCII,
// so the UTF-8 form reads as its UTF-16 form would.
template <class Unsigned>
struct DecimalReading {
    Unsigned magnitude = 0;
    bool negative = false;
    bool overflow = false;  // the digits exceed Unsigned; `magnitude` is then meaningless
};

template <class Unsigned>
DecimalReading<Unsigned> ReadDecimal(std::string_view text) {
    DecimalReading<Unsigned> reading;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        reading.negative = text[i] == '-';
        ++i;
    }
    constexpr Unsigned kLastSafe = std::numeric_limits<Unsigned>::max() / 10;
    constexpr unsigned kLastDigit = std::numeric_limits<Unsigned>::max() % 10;
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        if (reading.magnitude > kLastSafe ||
            (reading.magnitude == kLastSafe && digit > kLastDigit)) {
            reading.overflow = true;
            break;
        }
        reading.magnitude = static_cast<Unsigned>(reading.magnitude * 10 + digit);
    }
    return reading;
}

// Saturates at the limits of Signed.
template <class Signed>
Signed ReadSignedDecimal(std::string_view text) {
    using Unsigned = std::make_unsigned_t<Signed>;
    const DecimalReading<Unsigned> reading = ReadDecimal<Unsigned>(text);
    constexpr Unsigned kMaxPositive = static_cast<Unsigned>(std::numeric_limits<Signed>::max());
    if (reading.negative) {
        if (reading.overflow || reading.magnitude > kMaxPositive + 1) {
            return std::numeric_limits<Signed>::min();
        }
        return static_cast<Signed>(Unsigned{0} - reading.magnitude);
    }
    if (reading.overflow || reading.magnitude > kMaxPositive) {
        return std::numeric_limits<Signed>::max();
    }
    return static_cast<Signed>(reading.magnitude);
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
    value = ReadSignedDecimal<INT>(text);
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
    value = ReadSignedDecimal<INT64>(text);
    return !text.empty();
}

bool ReadUInt64(std::string_view text, UINT64& value) {
    const DecimalReading<UINT64> reading = ReadDecimal<UINT64>(text);
    if (reading.overflow) {
        value = std::numeric_limits<UINT64>::max();
    } else {
        value = reading.negative ? UINT64{0} - reading.magnitude : reading.magnitude;
    }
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

// The braced form as the platform's IIDFromString reads it (the tests hold the two together),
// read from the UTF-8 text without widening it: GUID fields are common in records.
bool ReadGuid(std::string_view text, GUID& value) {
    value = GUID_NULL;
    if (text.size() != GUID_STRING_LENGTH || text.front() != '{' || text.back() != '}') {
        return false;
    }
    for (std::size_t hyphen : kGuidHyphenPositions) {
        if (text[hyphen] != '-') {
            return false;
        }
    }
    BYTE bytes[16];
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t position = kGuidBytePositions[i];
        const std::uint8_t high = kHexValues[static_cast<unsigned char>(text[position])];
        const std::uint8_t low = kHexValues[static_cast<unsigned char>(text[position + 1])];
        if (high == kNotHex || low == kNotHex) {
            return false;
        }
        bytes[i] = static_cast<BYTE>((high << 4) | low);
    }
    value = GuidFromTextOrder(bytes);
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

// The platform's StringFromGUID2 form (the tests hold the two together), written as bytes.
ValueText WriteGuid(GUID value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    BYTE bytes[16];
    GuidToTextOrder(value, bytes);
    char text[GUID_STRING_LENGTH] = {'{'};
    for (std::size_t i = 0; i < 16; ++i) {
        text[kGuidBytePositions[i]] = kDigits[bytes[i] >> 4];
        text[kGuidBytePositions[i] + 1] = kDigits[bytes[i] & 0xF];
    }
    for (std::size_t hyphen : kGuidHyphenPositions) {
        text[hyphen] = '-';
    }
    text[GUID_STRING_LENGTH - 1] = '}';
    return MakeValueText(text, GUID_STRING_LENGTH);
}

}  // namespace haldor::xml
