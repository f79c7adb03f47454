// The text forms of the exchange node's typed values: how each scalar type is read from the text
// of an attribute or element and written back.
//
// Readings take the leading number of a text: leading white space is skipped, then an optional
// sign and the digits up to the first other character; a text without digits reads as 0. They
// are the program's shared number readers (platform/text/number_parse.h) in base 10, and the GUID
// forms the platform's, all applied to the UTF-8 text directly. Each reader assigns its value and
// gives false only for an empty text (the GUID reader: for anything but the braced form), so that
// the caller can put its default in place. Nothing here depends on the locale: the decimal
// separator is always a point.
//
// Texts are UTF-8, as the document stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/text/number_parse.h"
#include "platform/text/plain_decimal.h"

namespace haldor::xml {

// Saturates at the 32-bit limits.
inline bool ReadInt32(std::string_view text, INT& value) {
    if (std::uint64_t digits = 0; haldor::ReadPlainDigits<9>(text, digits)) {
        value = static_cast<INT>(digits);
        return true;
    }
    value = ParseLong(text, 10);
    return !text.empty();
}
// The 32-bit reading, low 8 bits kept ("256" reads 0, "-1" reads 255).
bool ReadByte(std::string_view text, BYTE& value);
// The saturating 64-bit signed reading, low 32 bits kept ("-1" reads 4294967295).
bool ReadUInt32(std::string_view text, DWORD& value);
// Saturates at the 64-bit limits.
inline bool ReadInt64(std::string_view text, INT64& value) {
    if (std::uint64_t digits = 0; haldor::ReadPlainDigits<18>(text, digits)) {
        value = static_cast<INT64>(digits);
        return true;
    }
    value = ParseInt64(text, 10);
    return !text.empty();
}
// A leading minus negates modulo 2^64; a magnitude beyond the range reads as the maximum.
bool ReadUInt64(std::string_view text, UINT64& value);
// A decimal floating-point number with an optional exponent (also "inf" and "nan"; no
// hexadecimal form); a magnitude beyond the range reads as infinity, one below it as zero.
bool ReadDouble(std::string_view text, double& value);
// The double reading narrowed to single precision (beyond its range: infinity).
bool ReadFloat(std::string_view text, float& value);
// The braced registry form, 38 characters; anything else gives false and GUID_NULL.
bool ReadGuid(std::string_view text, GUID& value);
// A text unchanged, converted to UTF-16 (what cannot be converted, as the conversion does); an
// empty text reads as empty.
bool ReadText(std::string_view text, CString& value);

// The reading of each field type, by overload.
inline bool ReadValue(std::string_view text, INT& value) {
    return ReadInt32(text, value);
}
inline bool ReadValue(std::string_view text, BYTE& value) {
    return ReadByte(text, value);
}
inline bool ReadValue(std::string_view text, DWORD& value) {
    return ReadUInt32(text, value);
}
inline bool ReadValue(std::string_view text, INT64& value) {
    return ReadInt64(text, value);
}
inline bool ReadValue(std::string_view text, UINT64& value) {
    return ReadUInt64(text, value);
}
inline bool ReadValue(std::string_view text, float& value) {
    return ReadFloat(text, value);
}
inline bool ReadValue(std::string_view text, double& value) {
    return ReadDouble(text, value);
}
inline bool ReadValue(std::string_view text, GUID& value) {
    return ReadGuid(text, value);
}
inline bool ReadValue(std::string_view text, CString& value) {
    return ReadText(text, value);
}

// A written value: short ASCII text held inline.
class ValueText {
public:
    std::string_view View() const { return {m_text, m_length}; }
    // The same text as UTF-16.
    std::u16string_view Wide();

private:
    friend ValueText MakeValueText(const char* text, std::size_t length);
    static constexpr std::size_t kCapacity = 40;  // "%.9e" of any double and a braced GUID fit
    char m_text[kCapacity];
    char16_t m_wide[kCapacity];
    std::size_t m_length = 0;
};

ValueText WriteInt32(INT value);      // "%i"
ValueText WriteByte(BYTE value);      // "%i", 0 to 255
ValueText WriteUInt32(DWORD value);   // "%I64d" of the value widened without sign
ValueText WriteInt64(INT64 value);    // "%I64d"
ValueText WriteUInt64(UINT64 value);  // "%I64u"
ValueText WriteDouble(double value);  // "%.9e"
ValueText WriteFloat(float value);    // "%.9e" of the value widened to double
ValueText WriteGuid(GUID value);      // braced, upper-case hexadecimal digits

}  // namespace haldor::xml
