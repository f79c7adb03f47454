// Packed settings texts: a group of a record's settings held in one attribute as key:value
// pieces, such as "x:1|y:-2|z:3|canvas:0". The item and source records describe each group by a
// table of its keys (PackedField) and share the writing and parsing below.
//
// Writing joins the pieces in table order with the group's separator ("|", or "&" for some
// groups). Integers are written "%d", 64-bit ones "%I64d", unsigned ones "%u", floats "%.9e" of
// the value widened to double, which reads back as the same float.
//
// Parsing never fails. It first gives every field of the group that has a start value that
// value, then cuts the text at every separator (empty pieces included), takes the text before a
// piece's first ":" as its key and the rest as its value (a piece without ":" is a key with an
// empty value), and sets the field whose key matches whole and case-sensitively; unknown keys
// are ignored and of two equal keys the later wins. An integer value is its leading decimal
// number (blanks and one sign allowed), 0 without one: the 32-bit and 64-bit readers saturate at
// their limits; the unsigned one negates a value with a minus sign modulo 2^32 ("-1" is
// 0xFFFFFFFF) and gives 0xFFFFFFFF beyond its range. A float value is its leading decimal
// floating-point number read as a double and narrowed.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The separator of most groups.
constexpr WCHAR kPackedSeparator = u'|';

// A packed text to parse: UTF-16, as the property interface hands it, or UTF-8, as a loaded
// document stores it, read without converting it. Both forms read alike: separators, keys and
// numbers are ASCII, and no code unit of a UTF-8 sequence beyond ASCII is. A null text is the
// empty text.
class PackedText {
public:
    PackedText(const WCHAR* text)  // NOLINT: a UTF-16 text is a packed text
        : m_text(text != nullptr ? std::u16string_view(text) : std::u16string_view()) {}
    // The text up to its first NUL, as its C string would be.
    PackedText(const CString& text)  // NOLINT: as the UTF-16 text
        : PackedText(text.GetString()) {}
    explicit PackedText(std::string_view utf8) : m_text(utf8) {}

    // `visit`(the text as a std::u16string_view or a std::string_view).
    template <class Visitor>
    decltype(auto) Visit(Visitor&& visit) const {
        return std::visit(std::forward<Visitor>(visit), m_text);
    }

private:
    std::variant<std::u16string_view, std::string_view> m_text;
};

// Calls `visit(key, value)` for every piece of `text` cut at `separator`, in text order, in one
// pass over the text: a key is short, so its units are read one by one up to its colon, and the
// value is then searched for its end (for UTF-8 by the library's vectorised search). The views
// point into `text`. The empty text is one empty piece.
template <class Char, class Visit>
void ForEachPackedPair(std::basic_string_view<Char> text, WCHAR separator, Visit&& visit) {
    using View = std::basic_string_view<Char>;
    const auto cut = static_cast<Char>(separator);  // ASCII, as every separator
    for (std::size_t start = 0;;) {
        std::size_t at = start;
        while (at < text.size() && text[at] != cut && text[at] != Char{':'}) {
            ++at;
        }
        std::size_t end = at;
        if (at < text.size() && text[at] == Char{':'}) {
            end = std::min(text.find(cut, at + 1), text.size());
            visit(text.substr(start, at - start), text.substr(at + 1, end - at - 1));
        } else {
            visit(text.substr(start, at - start), View());
        }
        if (end == text.size()) {
            return;
        }
        start = end + 1;
    }
}

// The same for a NUL-terminated UTF-16 text; a null text is the empty text.
template <class Visit>
void ForEachPackedPair(const WCHAR* text, WCHAR separator, Visit&& visit) {
    ForEachPackedPair(text != nullptr ? std::u16string_view(text) : std::u16string_view(),
                      separator, std::forward<Visit>(visit));
}

// Whether the table key `tableKey` (NUL-terminated, ASCII) is exactly `key`, compared without
// measuring the table key first.
template <class Char>
bool PackedKeyEquals(const char16_t* tableKey, std::basic_string_view<Char> key) {
    for (const Char unit : key) {
        const auto wide = static_cast<std::make_unsigned_t<Char>>(unit);
        if (*tableKey != wide || wide == 0) {
            return false;
        }
        ++tableKey;
    }
    return *tableKey == u'\0';
}

// The value readers of packed texts, for either form.
INT ReadPackedInt32(std::u16string_view value);
INT64 ReadPackedInt64(std::u16string_view value);
DWORD ReadPackedUInt32(std::u16string_view value);
float ReadPackedFloat(std::u16string_view value);
INT ReadPackedInt32(std::string_view value);
INT64 ReadPackedInt64(std::string_view value);
DWORD ReadPackedUInt32(std::string_view value);
float ReadPackedFloat(std::string_view value);

template <class Char>
void ReadPackedValue(std::basic_string_view<Char> value, INT& field) {
    field = ReadPackedInt32(value);
}
template <class Char>
void ReadPackedValue(std::basic_string_view<Char> value, INT64& field) {
    field = ReadPackedInt64(value);
}
template <class Char>
void ReadPackedValue(std::basic_string_view<Char> value, DWORD& field) {
    field = ReadPackedUInt32(value);
}
template <class Char>
void ReadPackedValue(std::basic_string_view<Char> value, float& field) {
    field = ReadPackedFloat(value);
}

// Appends a value in its packed text form.
void AppendPackedValue(CString& text, INT value);
void AppendPackedValue(CString& text, INT64 value);
void AppendPackedValue(CString& text, DWORD value);
void AppendPackedValue(CString& text, float value);

// One key of a record's packed group: the field it names and the value a parse starts from;
// a field without a start value keeps its value when a parse begins.
template <class Record>
struct PackedField {
    const char16_t* key;
    std::variant<INT Record::*, INT64 Record::*, DWORD Record::*, float Record::*> field;
    std::optional<double> start;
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
        std::visit([&](auto member) { AppendPackedValue(text, record.*member); }, field.field);
    }
}

// Sets the group's fields of `record` from `text` by the parsing rules above; a key of no field
// is handed to `otherKey(key, value)` (views of the text's own form).
template <class Record, class OtherKey>
void ParsePackedText(Record& record, PackedFields<Record> fields, WCHAR separator, PackedText text,
                     OtherKey&& otherKey) {
    for (const PackedField<Record>& field : fields) {
        if (field.start) {
            std::visit(
                [&](auto member) {
                    using Value = std::remove_reference_t<decltype(record.*member)>;
                    record.*member = static_cast<Value>(*field.start);
                },
                field.field);
        }
    }
    // A text as written holds the keys in table order, so the search for a key starts after the
    // field of the key before it and, for such a text, hits at once. The keys of a table differ,
    // so where it starts does not change which field a key sets.
    std::size_t next = 0;
    text.Visit([&](auto view) {
        ForEachPackedPair(view, separator, [&](auto key, auto value) {
            for (std::size_t tried = 0, index = next; tried < fields.size(); ++tried, ++index) {
                if (index >= fields.size()) {
                    index = 0;
                }
                const PackedField<Record>& field = fields[index];
                if (PackedKeyEquals(field.key, key)) {
                    std::visit([&](auto member) { ReadPackedValue(value, record.*member); },
                               field.field);
                    next = index + 1;
                    return;
                }
            }
            otherKey(key, value);
        });
    });
}

// The same, unknown keys ignored.
template <class Record>
void ParsePackedText(Record& record, PackedFields<Record> fields, WCHAR separator,
                     PackedText text) {
    ParsePackedText(record, fields, separator, text, [](auto, auto) {});
}
