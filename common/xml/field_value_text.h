// The written texts of the exchange's scalar field types, put straight where they go: a saved
// document's text takes them in place, and ValueText (serialize_node_values.h) is made from them.
// Each writes at most kLongestFieldValueText bytes at `out` (no terminating NUL) and gives the
// end of what it wrote.
#pragma once

#include <cstddef>

#include "platform/base/guid.h"
#include "platform/base/types.h"

namespace haldor::xml {

inline constexpr std::size_t kLongestFieldValueText = 40;

char* PutFieldValue(INT value, char* out);          // "%i"
char* PutFieldValue(BYTE value, char* out);         // "%i", 0 to 255
char* PutFieldValue(DWORD value, char* out);        // "%I64d" of the value widened without sign
char* PutFieldValue(INT64 value, char* out);        // "%I64d"
char* PutFieldValue(UINT64 value, char* out);       // "%I64u"
char* PutFieldValue(double value, char* out);       // "%.9e"
char* PutFieldValue(float value, char* out);        // "%.9e" of the value widened to double
char* PutFieldValue(const GUID& value, char* out);  // braced, upper-case hexadecimal digits

}  // namespace haldor::xml
