// The program's number readers, independent of any locale. Two kinds:
//
// Leading readers take the leading number of a text and give 0 when there is none; what follows
// the number is ignored. They serve every stored or exchanged text, whose readers must never
// refuse a record.
// Whole readers accept a text only when all of it is one decimal number, for places that must
// refuse "12abc" (a dialog field, a conversion that reports a type mismatch, a checked setting).
//
// Every text form is read by code unit: white space is tab to carriage return and the blank,
// digits are 0-9 and, in the radixes above 10, the letters a-z/A-Z. Nothing beyond ASCII is
// white space or a digit, so full-width or Arabic-Indic digits read as no number, and 8-bit
// (UTF-8) text reads as its UTF-16 form does.
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/types.h"

// Leading integers, by the rules of the C runtime's wcstol family:
// - leading white space is skipped, then one optional sign;
// - radix 0 reads "0x"/"0X" as hexadecimal, a leading "0" as octal, anything else as decimal;
//   radix 16 allows the "0x" prefix; a radix other than 0 and 2 to 36 reads nothing;
// - reading stops at the first character that is no digit of the radix ("0x10" in radix 10
//   reads 0);
// - a value out of range saturates: the signed readers give their minimum or maximum by sign,
//   the unsigned ones their maximum; otherwise a minus sign negates the unsigned readers'
//   result modulo 2^32 or 2^64 ("-1" gives 4294967295).
// A null text gives 0. The view forms read at most the view's characters.
LONG ParseLong(const WCHAR* text, int radix);
LONG ParseLong(std::u16string_view text, int radix);
LONG ParseLong(std::string_view text, int radix);

LONGLONG ParseInt64(const WCHAR* text, int radix);
LONGLONG ParseInt64(std::u16string_view text, int radix);
LONGLONG ParseInt64(std::string_view text, int radix);

ULONG ParseULong(const WCHAR* text, int radix);
ULONG ParseULong(std::u16string_view text, int radix);

ULONGLONG ParseUInt64(const WCHAR* text, int radix);
ULONGLONG ParseUInt64(std::u16string_view text, int radix);
ULONGLONG ParseUInt64(std::string_view text, int radix);

// The leading decimal floating-point number: white space, one optional sign, digits with an
// optional "." fraction (".5" and "5." are numbers), then an optional exponent ("e" or "E", an
// optional sign, at least one digit; "1e" reads 1). The words "inf", "infinity" and "nan" in
// any case read as infinity and NaN, so that every value the "%.9e" writer can write reads back.
// There is no hexadecimal form: "0x10" reads 0, as every writer of these texts writes decimal.
// A magnitude beyond the range of a double reads as infinity, one below its smallest subnormal as
// zero, both with their sign.
double ParseDouble(std::u16string_view text);
double ParseDouble(std::string_view text);
// The double reading narrowed to single precision; beyond the float range it is infinity.
float ParseFloat(std::u16string_view text);
float ParseFloat(std::string_view text);

// The outcome of a whole reading.
enum class WholeNumber {
    kNumber,      // the text is a number in range
    kNotNumber,   // the text is not one number: empty, blanks, other characters, no digits
    kOutOfRange,  // the text is a number beyond the range asked for
};

// The whole text as a decimal integer in [min, max]: one optional sign and at least one digit,
// nothing else; no white space around it (a caller whose text may carry blanks trims them by its
// own rule). `value` is written only for kNumber.
WholeNumber ParseWholeInteger(std::u16string_view text, LONGLONG min, LONGLONG max,
                              LONGLONG* value);

// The whole text as a finite decimal floating-point number, in the syntax of ParseDouble but
// without white space; nothing for any other text, for the words "inf" and "nan", and for a
// magnitude beyond the range of a double.
std::optional<double> ParseWholeDouble(std::u16string_view text);
