// The field exchange the item and source records share: a record describes its attributes by a
// table of fields in exchange order, and one loop reads or writes them in either direction.
//
// Some groups of fields have two forms: one attribute per field ("single" attributes, written in
// mode 0) and one packed attribute for the group (records/packed_text.h, written in mode 1). Any
// other mode writes neither. Reading takes both: the single attributes first, then the packed
// one, whose keys then decide every field of the group.
#pragma once

#include <span>
#include <type_traits>
#include <variant>

#include "common/xml/serialize_node.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Saving writes the text `format` gives, when `write`. Reading hands `parse` the attribute's
// text (empty when the attribute is empty); without the attribute it hands it the empty text
// when `parseWhenAbsent`, and otherwise leaves the group as the single attributes set it:
// formatting those values and parsing them again would give them back.
template <class Format, class Parse>
void ExchangePacked(CXMLSerializeNode& node, const WCHAR* name, bool write, bool parseWhenAbsent,
                    Format format, Parse parse) {
    CString text;
    if (!node.loading) {
        if (write) {
            format(text);
            node.ExchangeField(name, NODE_ATTRIBUTE, text, CString());
        }
        return;
    }
    CXMLSerializeNode attribute = node.GetChild(name, NODE_ATTRIBUTE, false);
    if (attribute.node) {
        attribute.ExchangeString(text);
    } else if (!parseWhenAbsent) {
        return;
    }
    parse(text.GetString());
}

enum class FieldForm {
    Always,   // written in every mode
    Single,   // a single attribute of a packed group: written in mode 0
    NonZero,  // written only while the field is not 0
};

// One attribute of a record: its name, the member it carries (its type decides the text form),
// the value a missing or empty attribute reads as (the empty text for texts) and its form.
template <class Record>
struct AttributeField {
    const char16_t* name;
    std::variant<INT Record::*, INT64 Record::*, DWORD Record::*, float Record::*,
                 CString Record::*>
        member;
    double loadDefault;
    FieldForm form = FieldForm::Always;
};

// One packed attribute of a record, exchanged through the record's own Format and Parse of the
// group. A group whose packed text is its only form is written in every mode and parsed even
// when absent (giving the group its start values); the others are written in mode 1.
template <class Record>
struct PackedAttribute {
    const char16_t* name;
    void (Record::*format)(CString& text) const;
    void (Record::*parse)(const WCHAR* text);
    bool onlyForm = false;
};

template <class Record>
using RecordField = std::variant<AttributeField<Record>, PackedAttribute<Record>>;

// Reads or writes the fields of `record` on `node` in table order.
template <class Record>
void ExchangeRecordFields(CXMLSerializeNode& node, Record& record,
                          std::span<const RecordField<Record>> fields) {
    const bool singles = node.loading || node.mode == 0;
    for (const RecordField<Record>& entry : fields) {
        if (const auto* packed = std::get_if<PackedAttribute<Record>>(&entry)) {
            ExchangePacked(
                node, packed->name, packed->onlyForm || node.mode == 1, packed->onlyForm,
                [&](CString& text) { (record.*packed->format)(text); },
                [&](const WCHAR* text) { (record.*packed->parse)(text); });
            continue;
        }
        const auto& field = std::get<AttributeField<Record>>(entry);
        std::visit(
            [&](auto member) {
                auto& value = record.*member;
                using Value = std::remove_reference_t<decltype(value)>;
                const bool exchanged =
                    field.form == FieldForm::Always ||
                    (field.form == FieldForm::Single && singles) ||
                    (field.form == FieldForm::NonZero && (node.loading || value != Value()));
                if (!exchanged) {
                    return;
                }
                if constexpr (std::is_same_v<Value, CString>) {
                    node.ExchangeField(field.name, NODE_ATTRIBUTE, value, CString());
                } else {
                    node.ExchangeField(field.name, NODE_ATTRIBUTE, value,
                                       static_cast<Value>(field.loadDefault));
                }
            },
            field.member);
    }
}
