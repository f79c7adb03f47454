#include "common/xml/field_value_text.h"

#include <charconv>

#include "common/xml/scientific_double_text.h"
#include "platform/base/guid_text.h"

namespace haldor::xml {

static_assert(kLongestFieldValueText >= kScientificDoubleTextMax &&
              kLongestFieldValueText >= GUID_STRING_LENGTH);

namespace {

// The texts of "%i", "%I64d" and "%I64u" as the platform's Format writes them (the tests hold the
// two together), written directly: every number field of a saved record goes through here, and
// the general format engine costs several times as much.
template <class Number>
char* PutDecimalFieldValue(Number value, char* out) {
    return std::to_chars(out, out + kLongestFieldValueText, value).ptr;
}

}  // namespace

char* PutFieldValue(INT value, char* out) {
    return PutDecimalFieldValue(value, out);
}

char* PutFieldValue(BYTE value, char* out) {
    return PutDecimalFieldValue(static_cast<INT>(value), out);
}

char* PutFieldValue(DWORD value, char* out) {
    return PutDecimalFieldValue(static_cast<INT64>(value), out);
}

char* PutFieldValue(INT64 value, char* out) {
    return PutDecimalFieldValue(value, out);
}

char* PutFieldValue(UINT64 value, char* out) {
    return PutDecimalFieldValue(value, out);
}

char* PutFieldValue(double value, char* out) {
    return PutScientificDouble(value, out);
}

char* PutFieldValue(float value, char* out) {
    return PutScientificDouble(static_cast<double>(value), out);
}

char* PutFieldValue(const GUID& value, char* out) {
    WriteBracedGuid(value, *reinterpret_cast<char(*)[GUID_STRING_LENGTH]>(out));
    return out + GUID_STRING_LENGTH;
}

}  // namespace haldor::xml
