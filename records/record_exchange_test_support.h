// A table-driven fixture for the records whose fields travel as attributes of one element (the
// item and source records). A test file describes its record by a table of rows, each an
// attribute in exchange order, how it is written, its member and the value it reads as when
// missing, and instantiates RecordExchangeTest with it; the fixture then checks every row for
// the attribute order of each mode, the round trip in both forms and the default of a missing
// attribute. The helpers below serve the records' own tests too.
//
//   struct ItemExchange {
//       using Record = CVideoItemPlace;
//       static const std::vector<FieldRow<Record>>& Rows();
//       // What the record holds outside the table, as texts, and sample values for it.
//       static std::vector<std::string> Extras(const Record& record);
//       static void SampleExtras(Record& record);
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Item, RecordExchangeTest, ItemExchange);
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/util/text_helpers.h"
#include "common/xml/serialize_node.h"
#include "common/xml/serialize_node_testing.h"
#include "platform/base/types.h"
#include "platform/text/convert.h"
#include "platform/text/cstring.h"

enum class Written {
    Always,
    Mode0,    // a single attribute of a packed group: only in mode 0
    Packed,   // a packed attribute: only in mode 1
    NonZero,  // only while the field is not 0
    Stats,    // only with the "stats" option
    Never,    // a field without an attribute of its own
};

template <class Record>
using FieldMember = std::variant<std::monostate, INT Record::*, INT64 Record::*, DWORD Record::*,
                                 float Record::*, CString Record::*>;

template <class Record>
struct FieldRow {
    const char16_t* attribute;   // null for a field without an attribute of its own
    FieldMember<Record> member;  // none for an attribute without a member (packed texts, ids)
    Written written;
    double loadDefault;  // what a missing attribute reads as; texts read as the empty text
    std::optional<double> initial = std::nullopt;  // a new record's value, when not loadDefault
};

namespace record_exchange {

inline std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9e", static_cast<double>(value));
    return text;
}

template <class Record>
bool HasMember(const FieldRow<Record>& row) {
    return !std::holds_alternative<std::monostate>(row.member);
}

template <class Record>
std::string NameOf(const FieldRow<Record>& row) {
    return row.attribute != nullptr ? Narrow(row.attribute) : "(packed)";
}

// "name=value" of the row's member in the record, exact for every type.
template <class Record>
std::string ValueOf(const Record& record, const FieldRow<Record>& row) {
    return NameOf(row) + "=" +
           std::visit(
               [&](auto member) -> std::string {
                   if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                       return "";
                   } else {
                       using Value = std::remove_cvref_t<decltype(record.*member)>;
                       if constexpr (std::is_same_v<Value, CString>) {
                           return Narrow(record.*member);
                       } else if constexpr (std::is_same_v<Value, float>) {
                           return FloatText(record.*member);
                       } else {
                           return std::to_string(record.*member);
                       }
                   }
               },
               row.member);
}

// What ValueOf gives for the row's member holding `number` (texts: the empty text).
template <class Record>
std::string ExpectedOf(const FieldRow<Record>& row, double number) {
    Record record;
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                using Value = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, CString>) {
                    record.*member = CString();
                } else {
                    record.*member = static_cast<Value>(number);
                }
            }
        },
        row.member);
    return ValueOf(record, row);
}

template <class Record>
std::vector<std::string> Values(const Record& record, const std::vector<FieldRow<Record>>& rows) {
    std::vector<std::string> values;
    for (const FieldRow<Record>& row : rows) {
        if (HasMember(row)) {
            values.push_back(ValueOf(record, row));
        }
    }
    return values;
}

// The values of a new record by the table.
template <class Record>
std::vector<std::string> InitialValues(const std::vector<FieldRow<Record>>& rows) {
    std::vector<std::string> values;
    for (const FieldRow<Record>& row : rows) {
        if (HasMember(row)) {
            values.push_back(ExpectedOf(row, row.initial.value_or(row.loadDefault)));
        }
    }
    return values;
}

// Gives every member of the table a value that differs from its initial value, its load
// default and every other member's value.
template <class Record>
void SampleFields(Record& record, const std::vector<FieldRow<Record>>& rows) {
    int index = 0;
    for (const FieldRow<Record>& row : rows) {
        ++index;
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using Value = std::remove_reference_t<decltype(record.*member)>;
                    if constexpr (std::is_same_v<Value, CString>) {
                        record.*member = CString(u"text ") +
                                         CString(std::to_string(index).c_str()) +
                                         u" <&\"'> |:&, \u00e9";
                    } else if constexpr (std::is_same_v<Value, float>) {
                        record.*member = 0.5f + 0.375f * static_cast<float>(index);
                    } else if constexpr (std::is_same_v<Value, INT64>) {
                        record.*member = 5000000000LL + index;
                    } else if constexpr (std::is_same_v<Value, DWORD>) {
                        record.*member = 3000000000u + static_cast<DWORD>(index);
                    } else {
                        record.*member = 1000 + index;
                    }
                }
            },
            row.member);
    }
}

// A record whose every field differs from its initial value and its load default.
template <class Exchange>
typename Exchange::Record Sampled() {
    typename Exchange::Record record;
    SampleFields(record, Exchange::Rows());
    Exchange::SampleExtras(record);
    return record;
}

// The record written as the "item" element of a new document in `mode`.
template <class Record>
CString Write(Record& record, int mode, bool stats = false) {
    CXMLSerializeNode root(false, mode);
    EXPECT_EQ(root.NewDocument(), S_OK);
    if (stats) {
        root.options[u"stats"] = u"";
    }
    CXMLSerializeNode item = root.GetChild(u"item", NODE_ELEMENT, true);
    EXPECT_TRUE(record.ExchangeXml(item));
    return root.GetDocumentXml();
}

// Reads the record from the "item" element of `item`'s document; the exchange's result.
template <class Record>
bool ReadItem(CXMLSerializeNode item, Record& record, bool stats) {
    if (stats) {
        item.options[u"stats"] = u"1";
    }
    return record.ExchangeXml(item);
}

// Reads the record from the "item" element of `xml`; the exchange's result. A loaded document
// answers reads from its table, while one that has turned into a tree reads each field by name:
// the record is read from both, and the test fails unless they read alike (the records then
// write the same texts in both modes).
template <class Record>
bool Read(const CString& xml, Record& record, bool stats = false) {
    Record fromTree = record;
    const bool result = ReadItem(ReadRoot(xml, u"item"), record, stats);
    CXMLSerializeNode tree = ReadRoot(xml, u"item");
    tree.GetDocumentXml();  // a table cannot write a text: the document turns into a tree
    EXPECT_EQ(ReadItem(tree, fromTree, stats), result) << Narrow(xml);
    for (const int mode : {0, 1}) {
        EXPECT_EQ(Write(fromTree, mode, true), Write(record, mode, true))
            << "read from a tree, written in mode " << mode << ": " << Narrow(xml);
    }
    return result;
}

// The text of one attribute of the item element, or nothing when it is absent.
inline std::optional<CString> AttributeOf(const CString& xml, const WCHAR* name) {
    CXMLSerializeNode item = ReadRoot(xml, u"item");
    const CXMLSerializeNode attribute = item.GetChild(name, NODE_ATTRIBUTE, false);
    if (!attribute.node) {
        return std::nullopt;
    }
    return attribute.node.Text();
}

// The names of the first element's attributes in document order (values hold no quote: the
// writer escapes it).
inline std::vector<std::string> AttributeNames(const CString& xml) {
    const std::string text = Narrow(xml);
    std::vector<std::string> names;
    std::size_t at = text.find(' ');
    while (at != std::string::npos && text[at] == ' ') {
        const std::size_t equals = text.find('=', at);
        names.push_back(text.substr(at + 1, equals - at - 1));
        at = text.find('"', equals + 2) + 1;
    }
    return names;
}

// The document without one attribute of the first element.
inline CString WithoutAttribute(const CString& xml, const char16_t* name) {
    const CString start = CString(u" ") + name + u"=\"";
    const int at = xml.Find(start.GetString());
    if (at < 0) {
        ADD_FAILURE() << "no attribute " << Narrow(name) << " in " << Narrow(xml);
        return xml;
    }
    const int end = xml.Find(u'"', at + start.GetLength());
    return xml.Left(at) + xml.Mid(end + 1);
}

// "<item " + attributes + "/>".
inline CString Element(const char16_t* attributes) {
    return CString(u"<item ") + attributes + u"/>";
}

}  // namespace record_exchange

template <class Exchange>
class RecordExchangeTest : public ::testing::Test {
protected:
    using Record = typename Exchange::Record;
    using Row = FieldRow<Record>;

    static const std::vector<Row>& Rows() { return Exchange::Rows(); }
    static Record Sampled() { return record_exchange::Sampled<Exchange>(); }
};

TYPED_TEST_SUITE_P(RecordExchangeTest);

TYPED_TEST_P(RecordExchangeTest, ANewRecordHoldsTheInitialValues) {
    const typename TestFixture::Record record;
    EXPECT_EQ(record_exchange::Values(record, this->Rows()),
              record_exchange::InitialValues(this->Rows()));
}

TYPED_TEST_P(RecordExchangeTest, EachModeWritesItsAttributesInTheExchangeOrder) {
    using Row = typename TestFixture::Row;
    // Without and with the fields written only when not 0 set, and the "stats" option.
    for (const bool extras : {false, true}) {
        for (const int mode : {0, 1, 2}) {
            typename TestFixture::Record record;
            std::vector<std::string> expected;
            for (const Row& row : this->Rows()) {
                if (row.written == Written::NonZero && extras) {
                    std::visit(
                        [&](auto member) {
                            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                                record.*member = 1;
                            }
                        },
                        row.member);
                }
                const bool written = row.written == Written::Always ||
                                     (row.written == Written::Mode0 && mode == 0) ||
                                     (row.written == Written::Packed && mode == 1) ||
                                     (row.written == Written::NonZero && extras) ||
                                     (row.written == Written::Stats && extras);
                if (written) {
                    expected.push_back(record_exchange::NameOf(row));
                }
            }
            EXPECT_EQ(record_exchange::AttributeNames(record_exchange::Write(record, mode, extras)),
                      expected)
                << "mode " << mode << (extras ? " with the extras" : "");
        }
    }
}

TYPED_TEST_P(RecordExchangeTest, EveryFieldRoundTripsInBothForms) {
    for (const int mode : {0, 1}) {
        typename TestFixture::Record source = this->Sampled();
        const CString xml = record_exchange::Write(source, mode, true);
        typename TestFixture::Record read;
        EXPECT_TRUE(record_exchange::Read(xml, read, true));
        EXPECT_EQ(record_exchange::Values(read, this->Rows()),
                  record_exchange::Values(source, this->Rows()))
            << "mode " << mode << "\n"
            << Narrow(xml);
        EXPECT_EQ(TypeParam::Extras(read), TypeParam::Extras(source)) << "mode " << mode;
    }
}

TYPED_TEST_P(RecordExchangeTest, EachMissingAttributeReadsAsItsDefault) {
    using Row = typename TestFixture::Row;
    const typename TestFixture::Record sampled = this->Sampled();
    typename TestFixture::Record writer = sampled;
    const CString xml = record_exchange::Write(writer, 0, true);
    const std::vector<std::string> values = record_exchange::Values(sampled, this->Rows());
    std::size_t index = 0;
    for (const Row& row : this->Rows()) {
        if (!record_exchange::HasMember(row)) {
            continue;
        }
        std::vector<std::string> expected = values;
        if (row.attribute != nullptr) {
            expected[index] = record_exchange::ExpectedOf(row, row.loadDefault);
        }
        ++index;
        if (row.attribute == nullptr) {
            continue;  // travels in a packed text, whose own cases the record's tests hold
        }
        typename TestFixture::Record read = this->Sampled();
        record_exchange::Read(record_exchange::WithoutAttribute(xml, row.attribute), read, true);
        EXPECT_EQ(record_exchange::Values(read, this->Rows()), expected)
            << "without " << record_exchange::NameOf(row);
    }
}

TYPED_TEST_P(RecordExchangeTest, AnElementWithoutAttributesGivesEveryLoadDefault) {
    using Row = typename TestFixture::Row;
    const std::vector<std::string> sampled = record_exchange::Values(this->Sampled(), this->Rows());
    std::vector<std::string> expected;
    std::size_t index = 0;
    for (const Row& row : this->Rows()) {
        if (record_exchange::HasMember(row)) {
            // Without the "stats" option the statistics are neither read nor changed.
            expected.push_back(row.written == Written::Stats
                                   ? sampled[index]
                                   : record_exchange::ExpectedOf(row, row.loadDefault));
            ++index;
        }
    }
    // The second reader stands for no element at all: a wrapper without a node.
    for (CXMLSerializeNode node : {ReadRoot(u"<item/>", u"item"), CXMLSerializeNode(true, 0)}) {
        typename TestFixture::Record record = this->Sampled();
        record.ExchangeXml(node);
        EXPECT_EQ(record_exchange::Values(record, this->Rows()), expected)
            << (node.node ? "an element" : "no element");
    }
}

// The items of a list are read as each alone: the fields found on one item are read from the
// next by the same places when it repeats its names, and found afresh when it does not.
TYPED_TEST_P(RecordExchangeTest, ItemsOfAListReadAsEachAlone) {
    using Record = typename TestFixture::Record;
    Record sampled = this->Sampled();
    Record initial;
    const CString single = record_exchange::Write(sampled, 0, true);
    const CString packed = record_exchange::Write(sampled, 1, true);
    const CString fresh = record_exchange::Write(initial, 0);
    // Attributes of the single form left out, so that the ones after them stand elsewhere.
    const std::vector<std::string> names = record_exchange::AttributeNames(single);
    const CString shorter =
        record_exchange::WithoutAttribute(single, Utf8ToUtf16(names[names.size() / 2]).c_str());
    const CString shortest =
        record_exchange::WithoutAttribute(shorter, Utf8ToUtf16(names[names.size() / 3]).c_str());
    const std::vector<CString> items{single,  single,   packed,  packed, single, shorter,
                                     shorter, shortest, shorter, fresh,  fresh,  single};
    CString list = u"<list>";
    for (const CString& item : items) {
        list += item;
    }
    list += u"</list>";
    std::vector<Record> read;
    ASSERT_TRUE(ReadRoot(list, u"list").ExchangeList(u"item", read));
    ASSERT_EQ(read.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        Record alone;
        record_exchange::ReadItem(ReadRoot(items[i], u"item"), alone, false);
        for (const int mode : {0, 1}) {
            EXPECT_EQ(record_exchange::Write(read[i], mode), record_exchange::Write(alone, mode))
                << "item " << i << " written in mode " << mode;
        }
    }
}

REGISTER_TYPED_TEST_SUITE_P(RecordExchangeTest, ANewRecordHoldsTheInitialValues,
                            EachModeWritesItsAttributesInTheExchangeOrder,
                            EveryFieldRoundTripsInBothForms, EachMissingAttributeReadsAsItsDefault,
                            AnElementWithoutAttributesGivesEveryLoadDefault,
                            ItemsOfAListReadAsEachAlone);
