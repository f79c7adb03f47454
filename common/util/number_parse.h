// The program's number readers: the leading number of a text, 0 when there is none.
//
// The rules are the C runtime's wcstol family, on UTF-16 and independent of any locale:
// - leading white space (tab to carriage return, blank) is skipped, then one optional sign;
// - radix 0 reads "0x"/"0X" as hexadecimal, a leading "0" as octal, anything else as decimal;
//   radix 16 allows the "0x" prefix; a radix other than 0 and 2 to 36 reads nothing;
// - digits are 0-9 and letters a-z/A-Z (10 and up), and reading stops at the first character
//   that is no digit of the radix;
// - a value out of range saturates: the signed readers give their minimum or maximum by sign,
//   the unsigned ones their maximum; otherwise a minus sign negates the unsigned readers'
//   result modulo 2^32 or 2^64 ("-1" gives 4294967295).
// A null text gives 0. The view forms read at most the view's characters.
#pragma once

#include <string_view>

#include "platform/base/types.h"

LONG ParseLong(const WCHAR* text, int radix);
LONG ParseLong(std::u16string_view text, int radix);

LONGLONG ParseInt64(const WCHAR* text, int radix);
LONGLONG ParseInt64(std::u16string_view text, int radix);

ULONG ParseULong(const WCHAR* text, int radix);
ULONG ParseULong(std::u16string_view text, int radix);

ULONGLONG ParseUInt64(const WCHAR* text, int radix);
ULONGLONG ParseUInt64(std::u16string_view text, int radix);
