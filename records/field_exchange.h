// The field exchange the item and source records share: a record describes its attributes by a
// table of fields in exchange order, and one loop reads or writes them in either direction.
//
// Some groups of fields have two forms: one attribute per field ("single" attributes, written in
// mode 0) and one packed attribute for the group (records/packed_text.h, written in mode 1). Any
// other mode writes neither. Reading takes both: the single attributes first, then the packed
// one, whose keys then decide every field of the group.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "common/xml/field_name_view.h"
#include "common/xml/serialize_node.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/packed_text.h"

// Reading: the text of the attribute `name` of the node's element as the document stores it
// (UTF-8, see PackedText); none when the attribute is absent. The view lives as long as the
// document is unchanged. An attribute `likelyThere` is looked up where the node's attribute
// lookups stand, and they go on after it; one likely absent is looked up on its own, which
// rules out an absent name at once and leaves the node's lookups where they stand. Either finds
// the same attribute.
inline std::optional<std::string_view> LoadedAttributeText(const CXMLSerializeNode& node,
                                                           const haldor::xml::FieldNameView& name,
                                                           bool likelyThere) {
    std::string_view text;
    if (likelyThere) {
        if (!node.LoadedAttributeText(name, text)) {
            return std::nullopt;
        }
        return text;
    }
    haldor::xml::AttributeCursor ownLookup;
    if (!node.node.FieldValue(name, ownLookup, text)) {
        return std::nullopt;
    }
    return text;
}

// Saving writes the text `format` gives, when `write`. Reading hands `parse` the attribute's
// text (a PackedText, empty when the attribute is empty); without the attribute it hands it the
// empty text when `parseWhenAbsent`, and otherwise leaves the group as the single attributes set
// it: formatting those values and parsing them again would give them back. `likelyThere` tells
// how to look the attribute up (LoadedAttributeText).
template <class Format, class Parse>
void ExchangePacked(CXMLSerializeNode& node, const haldor::xml::FieldNameView& name, bool write,
                    bool parseWhenAbsent, Format format, Parse parse, bool likelyThere = true) {
    if (!node.loading) {
        if (write) {
            CString text;
            format(text);
            node.ExchangeField(name, NODE_ATTRIBUTE, text, CString());
        }
        return;
    }
    const std::optional<std::string_view> text = LoadedAttributeText(node, name, likelyThere);
    if (text || parseWhenAbsent) {
        parse(PackedText(text.value_or(std::string_view())));
    }
}

enum class FieldForm {
    Always,  // written in every mode
    Single,  // a single attribute of a packed group: written in mode 0
    // The same, for a field whose packed group's parse keeps its value when the packed text
    // lacks its key (a Single field the parse always sets need not be read when the packed
    // attribute is there).
    SingleKept,
    NonZero,  // written only while the field is not 0
};

// One attribute of a record: its name, the member it carries (its type decides the text form),
// the value a missing or empty attribute reads as (the empty text for texts) and its form.
template <class Record>
struct AttributeField {
    haldor::xml::FieldNameView name;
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
    haldor::xml::FieldNameView name;
    void (Record::*format)(CString& text) const;
    void (Record::*parse)(PackedText text);
    bool onlyForm = false;
};

template <class Record>
using RecordField = std::variant<AttributeField<Record>, PackedAttribute<Record>>;

namespace field_exchange {

inline bool IsSingle(FieldForm form) {
    return form == FieldForm::Single || form == FieldForm::SingleKept;
}

// The value a missing or empty attribute of `field` reads as, in the type of its member.
template <class Value, class Record>
Value LoadDefault(const AttributeField<Record>& field) {
    if constexpr (std::is_same_v<Value, CString>) {
        return CString();
    } else {
        return static_cast<Value>(field.loadDefault);
    }
}

// Calls `read`(member, its load default) when the field's member is of type `Member`: gives
// whether it is, and in `result` what `read` gave.
template <class Member, class Record, class Read>
bool ReadFieldAs(Record& record, const AttributeField<Record>& field, Read& read, bool& result) {
    const Member* const member = std::get_if<Member>(&field.member);
    if (member == nullptr) {
        return false;
    }
    using Value = std::remove_reference_t<decltype(record.**member)>;
    result = read(record.**member, LoadDefault<Value>(field));
    return true;
}

// Reading tries the member types in turn, in the order the variant lists them: a few tests,
// which a processor predicts far better across a record's mix of field types than the visit's
// jump through a table. Gives what `read`(member, its load default) gave.
template <class Record, class Read, class... Members>
bool ReadMember(Record& record, const AttributeField<Record>& field, Read read,
                std::variant<Members...>*) {
    bool result = false;
    (ReadFieldAs<Members>(record, field, read, result) || ...);
    return result;
}

// Reads an attribute field by its name; gives whether the attribute was read.
template <class Record>
bool ReadAttributeField(CXMLSerializeNode& node, Record& record,
                        const AttributeField<Record>& field) {
    return ReadMember(
        record, field,
        [&](auto& member, const auto& loadDefault) {
            return node.ReadTableField(field.name, member, loadDefault);
        },
        static_cast<decltype(field.member)*>(nullptr));
}

// Reads an attribute field from the attribute its layout found for entry `index`.
template <class Record>
void ReadLaidOutField(Record& record, const AttributeField<Record>& field,
                      const haldor::xml::LaidOutFields& laidOut, std::size_t index) {
    std::string_view text;
    const std::string_view* const found = laidOut.Text(index, text) ? &text : nullptr;
    ReadMember(
        record, field,
        [found](auto& member, const auto& loadDefault) {
            return CXMLSerializeNode::ReadFieldText(found, member, loadDefault);
        },
        static_cast<decltype(field.member)*>(nullptr));
}

// The field step of one attribute; gives whether it was exchanged.
template <class Record>
bool ExchangeAttributeField(CXMLSerializeNode& node, Record& record,
                            const AttributeField<Record>& field) {
    if (node.loading) {
        return ReadAttributeField(node, record, field);
    }
    return std::visit(
        [&](auto member) {
            auto& value = record.*member;
            using Value = std::remove_reference_t<decltype(value)>;
            return node.ExchangeField(field.name, NODE_ATTRIBUTE, value, LoadDefault<Value>(field));
        },
        field.member);
}

// Writes the fields in table order, each in the modes its form says.
template <class Record>
void WriteRecordFields(CXMLSerializeNode& node, Record& record,
                       std::span<const RecordField<Record>> fields) {
    for (const RecordField<Record>& entry : fields) {
        if (const auto* packed = std::get_if<PackedAttribute<Record>>(&entry)) {
            ExchangePacked(
                node, packed->name, packed->onlyForm || node.mode == 1, packed->onlyForm,
                [&](CString& text) { (record.*packed->format)(text); }, [](PackedText) {});
            continue;
        }
        const auto& field = std::get<AttributeField<Record>>(entry);
        const bool written =
            field.form == FieldForm::Always || (IsSingle(field.form) && node.mode == 0) ||
            (field.form == FieldForm::NonZero &&
             std::visit(
                 [&](auto member) {
                     using Value = std::remove_reference_t<decltype(record.*member)>;
                     return record.*member != Value();
                 },
                 field.member));
        if (written) {
            ExchangeAttributeField(node, record, field);
        }
    }
}

// Whether the last group of packed attributes read on this thread had its packed form. The
// records of a document are read one after another, and a saved document holds every group in
// the form of the mode it was written in, so the next record's first group likely has it too.
inline bool& LastGroupWasPacked() {
    thread_local bool packed = false;
    return packed;
}

// The name of the entry at `index` of the table at `fields`, for a layout of the table.
template <class Record>
const haldor::xml::FieldNameView& FieldNameAt(const void* fields, std::size_t index) {
    return std::visit(
        [](const auto& entry) -> const haldor::xml::FieldNameView& { return entry.name; },
        static_cast<const RecordField<Record>*>(fields)[index]);
}

// Reads the fields as in table order from the attributes a layout found, which tells at once
// whether a group's packed attribute is there: a group's single attributes are read at its
// packed attribute, all of them when that is missing and otherwise only those the packed text
// keeps when it lacks their key.
template <class Record>
void ReadLaidOutFields(Record& record, std::span<const RecordField<Record>> fields,
                       const haldor::xml::LaidOutFields& laidOut) {
    std::size_t groupStart = 0;  // the first entry after the last packed attribute
    const auto readSingles = [&](std::size_t end, bool packedThere) {
        for (std::size_t j = groupStart; j < end; ++j) {
            const auto* single = std::get_if<AttributeField<Record>>(&fields[j]);
            if (single != nullptr && IsSingle(single->form) &&
                (!packedThere || single->form == FieldForm::SingleKept)) {
                ReadLaidOutField(record, *single, laidOut, j);
            }
        }
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (const auto* packed = std::get_if<PackedAttribute<Record>>(&fields[i])) {
            std::string_view text;
            const bool there = laidOut.Text(i, text);
            readSingles(i, there);
            if (there || packed->onlyForm) {
                (record.*packed->parse)(PackedText(text));
            }
            groupStart = i + 1;
            continue;
        }
        const auto& field = std::get<AttributeField<Record>>(fields[i]);
        if (!IsSingle(field.form)) {
            ReadLaidOutField(record, field, laidOut, i);
        }
    }
    readSingles(fields.size(), false);
}

// Reads the fields by name with the result of reading them in table order, in the order a saved
// element holds them: the single attributes of a group stand where its packed attribute stands
// in the other mode, so a group whose packed attribute is there is read from that alone, without
// looking for single attributes it replaces. Which form a group has is guessed from the group
// before it (the first group: from the last group read on this thread, see LastGroupWasPacked,
// and when that was single from its first single attribute); a wrong guess costs lookups, never
// a value: single attributes put off are read once the packed attribute proves missing.
template <class Record>
void ReadRecordFieldsByName(CXMLSerializeNode& node, Record& record,
                            std::span<const RecordField<Record>> fields) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t groupStart = 0;  // the first entry after the last packed attribute
    std::size_t probed = kNone;  // the single attribute the group's form was guessed from
    bool packedLikely = LastGroupWasPacked();
    bool guessed = false;  // whether the current group's form was guessed
    bool putOff = false;   // whether its single attributes were put off
    // The group's single attributes put off, before entry `end`: those the packed text decides
    // are not needed when it is there.
    const auto readPutOff = [&](std::size_t end, bool packedThere) {
        for (std::size_t j = groupStart; j < end; ++j) {
            const auto* single = std::get_if<AttributeField<Record>>(&fields[j]);
            if (j != probed && single != nullptr && IsSingle(single->form) &&
                (!packedThere || single->form == FieldForm::SingleKept)) {
                ExchangeAttributeField(node, record, *single);
            }
        }
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (const auto* packed = std::get_if<PackedAttribute<Record>>(&fields[i])) {
            // A group whose single attributes were found is not likely to have its packed one.
            const bool likelyThere = !guessed || putOff;
            const std::optional<std::string_view> text =
                LoadedAttributeText(node, packed->name, likelyThere);
            const bool there = text.has_value();
            if (putOff) {
                readPutOff(i, there);
            }
            if (there || packed->onlyForm) {
                (record.*packed->parse)(PackedText(text.value_or(std::string_view())));
            }
            if (!packed->onlyForm) {
                packedLikely = there;
            }
            groupStart = i + 1;
            probed = kNone;
            guessed = false;
            putOff = false;
            continue;
        }
        const auto& field = std::get<AttributeField<Record>>(fields[i]);
        if (!IsSingle(field.form)) {
            ExchangeAttributeField(node, record, field);
        } else if (!guessed) {
            guessed = true;
            if (packedLikely) {
                putOff = true;
            } else {
                probed = i;
                putOff = !ExchangeAttributeField(node, record, field);
            }
        } else if (!putOff) {
            ExchangeAttributeField(node, record, field);
        }
    }
    if (putOff) {
        readPutOff(fields.size(), false);
    }
    LastGroupWasPacked() = packedLikely;
}

// Reads the fields with the result of reading them in table order: from a layout on an element of
// a loaded table, else by name (ReadRecordFieldsByName).
template <class Record>
void ReadRecordFields(CXMLSerializeNode& node, Record& record,
                      std::span<const RecordField<Record>> fields) {
    haldor::xml::LaidOutFields laidOut;
    if (node.LayFields(fields.data(), fields.size(), &FieldNameAt<Record>, laidOut)) {
        ReadLaidOutFields(record, fields, laidOut);
    } else {
        ReadRecordFieldsByName(node, record, fields);
    }
}

}  // namespace field_exchange

// Reads or writes the fields of `record` on `node`: as if in table order (see ReadRecordFields).
template <class Record>
void ExchangeRecordFields(CXMLSerializeNode& node, Record& record,
                          std::span<const RecordField<Record>> fields) {
    if (node.loading) {
        field_exchange::ReadRecordFields(node, record, fields);
    } else {
        field_exchange::WriteRecordFields(node, record, fields);
    }
}
