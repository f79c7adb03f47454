// Packed settings texts: a group of settings held in one attribute as key:value pieces, such as
// "l:0.000000000e+00|t:0.000000000e+00|r:1.000000000e+00|b:1.000000000e+00".
//
// Writing joins the pieces in a fixed order with the group's separator ("|", or "&" for the
// panorama text). Integers are written "%d", floats "%.9e" of the value widened to double, which
// reads back as the same float.
//
// Parsing never fails. It first gives every field of the group its start value, then cuts the
// text at every separator (empty pieces included), takes the text before a piece's first ":" as
// its key and the rest as its value (a piece without ":" is a key with an empty value), and sets
// the field whose key matches whole and case-sensitively; unknown keys are ignored and of two
// equal keys the later wins. An integer value is its leading decimal number (blanks and one sign
// allowed, saturated at the 32-bit limits), a float value its leading decimal floating-point
// number read as a double and narrowed; a value without a number reads as 0.
//
// The rectangle and point texts work on plain floats, so other records share them (a source's
// zoom, a preset's rectangles); the generic pieces below let records describe their own groups.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct PointF {
    float x = 0;
    float y = 0;
};

// "l:%.9e|t:%.9e|r:%.9e|b:%.9e"; parsing starts from four zeros. `text` is replaced; a null
// text to parse is the empty text.
void FormatRectF(const RectF& rect, CString& text);
void ParseRectF(RectF& rect, const WCHAR* text);

// "x:%.9e|y:%.9e"; parsing starts from two zeros.
void FormatPointF(const PointF& point, CString& text);
void ParsePointF(PointF& point, const WCHAR* text);

// ---- The generic pieces ----

// Calls `visit(key, value)` for every piece of `text` cut at `separator`, in text order. The
// views point into `text`. A null text is the empty text, which is one empty piece.
template <class Visit>
void ForEachPackedPair(const WCHAR* text, WCHAR separator, Visit&& visit) {
    std::u16string_view rest = text != nullptr ? std::u16string_view(text) : std::u16string_view();
    for (;;) {
        const std::size_t end = rest.find(separator);
        const std::u16string_view piece = rest.substr(0, end);
        const std::size_t colon = piece.find(u':');
        if (colon == std::u16string_view::npos) {
            visit(piece, std::u16string_view());
        } else {
            visit(piece.substr(0, colon), piece.substr(colon + 1));
        }
        if (end == std::u16string_view::npos) {
            return;
        }
        rest.remove_prefix(end + 1);
    }
}

// The value readers of packed texts.
INT ReadPackedInt32(std::u16string_view value);
float ReadPackedFloat(std::u16string_view value);

// One key of a record's packed group: the field it names and the value a parse starts from.
template <class Record>
struct PackedField {
    const char16_t* key;
    std::variant<INT Record::*, float Record::*> field;
    double start;
};

template <class Record>
using PackedFields = std::span<const PackedField<std::type_identity_t<Record>>>;

// The group's fields of `record` as key:value pieces joined by `separator`, in table order.
template <class Record>
void FormatPackedText(const Record& record, PackedFields<Record> fields, WCHAR separator,
                      CString& text) {
    text.Empty();
    for (const PackedField<Record>& field : fields) {
        if (!text.IsEmpty()) {
            text += separator;
        }
        text += field.key;
        text += u':';
        if (const auto* integer = std::get_if<INT Record::*>(&field.field)) {
            text.AppendFormat(u"%d", record.*(*integer));
        } else {
            text.AppendFormat(u"%.9e",
                              static_cast<double>(record.*std::get<float Record::*>(field.field)));
        }
    }
}

// Sets the group's fields of `record` from `text` by the parsing rules above.
template <class Record>
void ParsePackedText(Record& record, PackedFields<Record> fields, WCHAR separator,
                     const WCHAR* text) {
    for (const PackedField<Record>& field : fields) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(record.*member)>;
                record.*member = static_cast<Value>(field.start);
            },
            field.field);
    }
    ForEachPackedPair(text, separator, [&](std::u16string_view key, std::u16string_view value) {
        for (const PackedField<Record>& field : fields) {
            if (field.key != key) {
                continue;
            }
            if (const auto* integer = std::get_if<INT Record::*>(&field.field)) {
                record.*(*integer) = ReadPackedInt32(value);
            } else {
                record.*std::get<float Record::*>(field.field) = ReadPackedFloat(value);
            }
            return;
        }
    });
}
