#include "common/xml/field_name_view.h"
#include "common/xml/plain_field_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/xml/xml_document_test_support.h"
#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"
#include "platform/text/cstring.h"

namespace haldor::xml {
namespace {

constexpr std::size_t kLongestName = 20;

// What a field name must match: its base name, when that is ASCII, byte for byte.
bool Expected(std::string_view stored, const std::u16string& name) {
    const std::u16string_view base = FieldBaseName(name.c_str());
    if (!std::all_of(base.begin(), base.end(), [](char16_t unit) { return unit < 0x80; })) {
        return false;
    }
    return std::equal(
        base.begin(), base.end(), stored.begin(), stored.end(),
        [](char16_t unit, char byte) { return unit == static_cast<unsigned char>(byte); });
}

// The name in a heap array of exactly its units and NUL, seen as an array of kSize units, so
// that AddressSanitizer catches a comparison reading past it.
template <std::size_t kSize>
bool ArrayFormEquals(std::string_view stored, const std::u16string& name) {
    const auto units = std::make_unique<char16_t[]>(kSize);
    std::copy(name.begin(), name.end(), units.get());
    units[name.size()] = u'\0';
    const auto& array = *reinterpret_cast<const char16_t(*)[kSize]>(units.get());
    return FieldNameEquals(stored, FieldNameView(array));
}

template <std::size_t... kSizes>
bool ArrayFormEquals(std::string_view stored, const std::u16string& name,
                     std::index_sequence<kSizes...>) {
    bool equal = false;
    ((name.size() == kSizes ? (equal = ArrayFormEquals<kSizes + 1>(stored, name), 0) : 0), ...);
    return equal;
}

// The stored name in a heap buffer of exactly its bytes, as a view.
class StoredName {
public:
    explicit StoredName(const std::string& text)
        : m_bytes(std::make_unique<char[]>(text.size() + 1)), m_size(text.size()) {
        std::copy(text.begin(), text.end(), m_bytes.get());
    }
    std::string_view View() const { return {m_bytes.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size;
};

// Every length a comparison treats apart (unit by unit, four, eight, overlapping blocks), with
// a unit changed at each position on either side: another letter, ':', a NUL, and units beyond
// ASCII that equal a byte of a UTF-8 sequence or a sign-extended one. The name given as an
// array, as a pointer and the general way must agree.
TEST(FieldNameViewTest, ArrayAndPointerFormsMatchAsTheBaseName) {
    const char16_t nameUnits[] = {u'q', u':', u'\0', 0xC3, 0xFFC3, 0xE9};
    const std::string storedBytes[] = {"q", ":", "\xC3", "\xC3\xA9"};
    std::size_t compared = 0;
    for (std::size_t length = 0; length <= kLongestName; ++length) {
        std::u16string base;
        for (std::size_t i = 0; i < length; ++i) {
            base += static_cast<char16_t>(u'a' + i % 26);
        }
        const std::string baseBytes = Utf16ToUtf8(base);
        std::vector<std::u16string> names = {base, base + u":7", base + u"x", base + u":"};
        if (length > 0) {
            names.push_back(base.substr(0, length - 1));
        }
        std::vector<std::string> storeds = {baseBytes, baseBytes + "x", baseBytes + ":7"};
        if (length > 0) {
            storeds.push_back(baseBytes.substr(0, length - 1));
        }
        for (std::size_t at = 0; at < length; ++at) {
            for (const char16_t unit : nameUnits) {
                std::u16string name = base;
                name[at] = unit;
                names.push_back(name);
            }
            for (const std::string& bytes : storedBytes) {
                std::string stored = baseBytes;
                stored.replace(at, 1, bytes);
                storeds.push_back(stored);
            }
        }
        for (const std::string& storedText : storeds) {
            if (storedText.empty() || storedText.find('\0') != std::string::npos) {
                continue;  // no stored name is empty or holds a NUL
            }
            const StoredName stored(storedText);
            for (const std::u16string& name : names) {
                const bool expected = Expected(stored.View(), name);
                const auto units = std::make_unique<char16_t[]>(name.size() + 1);
                std::copy(name.begin(), name.end(), units.get());
                units[name.size()] = u'\0';
                EXPECT_EQ(FieldNameEquals(stored.View(), units.get()), expected)
                    << storedText << " / " << Utf16ToUtf8(name) << " as a pointer";
                EXPECT_EQ(ArrayFormEquals(stored.View(), name,
                                          std::make_index_sequence<kLongestName + 3>()),
                          expected)
                    << storedText << " / " << Utf16ToUtf8(name) << " as an array";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10000u);
}

// An array larger than the name it holds (a buffer filled at run time) is read up to the
// stored name's length at most: what follows the NUL never makes a match.
TEST(FieldNameViewTest, BufferLargerThanItsNameMatchesOnlyTheName) {
    char16_t buffer[24] = u"width";
    std::copy_n(u"height_and_more", 15, buffer + 6);  // past the NUL: "width\0height_and_more"
    const struct {
        const char* stored;
        bool matches;
    } cases[] = {
        {"width", true},
        {"widthheight", false},
        {"widt", false},
        {"height_and_more", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) {
        const StoredName stored(c.stored);
        EXPECT_EQ(FieldNameEquals(stored.View(), FieldNameView(buffer)), c.matches) << c.stored;
        EXPECT_EQ(FieldNameEquals(stored.View(), static_cast<const char16_t*>(buffer)), c.matches)
            << c.stored;
    }
}

// Literals, pointers and texts that convert to a pointer all make a view of the same name; only
// an array brings its size.
TEST(FieldNameViewTest, ArraysBringTheirSizeAndPointersNone) {
    const FieldNameView literal(u"volume");
    EXPECT_EQ(literal.Readable(), 7u);
    const char16_t* pointer = u"volume";
    const FieldNameView fromPointer(pointer);
    EXPECT_EQ(fromPointer.Text(), pointer);
    EXPECT_EQ(fromPointer.Readable(), 0u);
    const CString text(u"volume");
    EXPECT_EQ(FieldNameView(text).Text(), text.GetString());
    EXPECT_EQ(FieldNameView(text).Readable(), 0u);
    const FieldNameView none(nullptr);
    EXPECT_EQ(none.Text(), nullptr);
}

// A name in a buffer larger than itself, as a name filled in at run time arrives.
struct NameBuffer {
    explicit NameBuffer(const std::u16string& name) { std::copy(name.begin(), name.end(), units); }
    char16_t units[PlainFieldName::kCapacity + 8] = {};
};

std::u16string Letters(std::size_t length) {
    std::u16string name;
    for (std::size_t i = 0; i < length; ++i) {
        name += static_cast<char16_t>(u'a' + i % 26);
    }
    return name;
}

// A plain name compares its stored form with the stored name in words from both ends; every
// length those words treat apart, with a byte changed at each place, must give what the general
// comparison gives. A name that is not plain keeps no stored form.
TEST(PlainFieldNameTest, MatchesWhatTheGeneralComparisonMatches) {
    std::size_t compared = 0;
    for (std::size_t length = 1; length <= PlainFieldName::kCapacity + 2; ++length) {
        const std::u16string name = Letters(length);
        const NameBuffer buffer(name);
        const PlainFieldName plain(buffer.units);
        ASSERT_EQ(plain.Plain(), length <= PlainFieldName::kCapacity) << length;
        const std::string bytes = Utf16ToUtf8(name);
        std::vector<std::string> storeds = {bytes, bytes + "a", bytes.substr(0, length - 1),
                                            bytes + ":x"};
        for (std::size_t at = 0; at < length; ++at) {
            for (const char* replacement : {"A", ":", "\xC3\xA9", "\x80"}) {
                std::string stored = bytes;
                stored.replace(at, 1, replacement);
                storeds.push_back(stored);
            }
        }
        for (const std::string& text : storeds) {
            if (text.empty()) {
                continue;  // no stored name is empty
            }
            const StoredName stored(text);
            const bool expected = FieldNameEquals(stored.View(), name.c_str());
            const bool matched = plain.Plain() ? plain.Matches(stored.View())
                                               : FieldNameEquals(stored.View(), plain.View());
            EXPECT_EQ(matched, expected) << text << " / " << Utf16ToUtf8(name);
            ++compared;
        }
    }
    EXPECT_GT(compared, 2000u);
}

TEST(PlainFieldNameTest, OnlyShortAsciiNamesWithoutAColonArePlain) {
    const struct {
        std::u16string name;
        bool plain;
    } cases[] = {
        {u"x", true},
        {u"key_chromargbkeybalance", true},
        {Letters(PlainFieldName::kCapacity), true},
        {Letters(PlainFieldName::kCapacity + 1), false},
        {u"", false},
        {u"pos:2", false},
        {u":pos", false},
        {u"\u00e9t\u00e9", false},
        {u"caf\u00e9", false},
    };
    for (const auto& c : cases) {
        const NameBuffer buffer(c.name);
        const PlainFieldName name(buffer.units);
        EXPECT_EQ(name.Plain(), c.plain) << Utf16ToUtf8(c.name);
        EXPECT_EQ(name.View().Text(), buffer.units);
        if (c.plain) {
            EXPECT_EQ(name.Literal(), c.name);
            EXPECT_EQ(name.Bytes(), Utf16ToUtf8(c.name));
        }
    }
    constexpr PlainFieldName literal(u"volume");
    EXPECT_TRUE(literal.Plain());
    EXPECT_EQ(literal.View().Readable(), 7u) << "the literal keeps its size";
}

// A record's reads through plain names, against the same reads through the names' literals:
// fields at the cursor, fields out of order, absent fields on elements small and large (a large
// one is summarised on its first miss), names that are not plain, and all of it again once the
// document has turned into a tree.
TEST(PlainFieldNameTest, LookupsFindWhatTheLiteralsFind) {
    for (const int count : {3, 17, 150}) {
        std::string text = "<d><r";
        for (int i = 0; i < count; ++i) {
            text += " f" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        }
        text += " \xC3\xA9t\xC3\xA9=\"summer\"/></d>";
        std::vector<std::u16string> reads;
        for (int i = 0; i < count + 3; i += 2) {
            reads.push_back(u"f" + Utf8ToUtf16(std::to_string(i)));  // in order, some absent
            reads.push_back(u"g" + Utf8ToUtf16(std::to_string(i)));  // absent
        }
        reads.push_back(u"f1");  // out of order
        reads.push_back(u"f0");
        reads.push_back(u"\u00e9t\u00e9");
        reads.push_back(u"f1:2");
        const DocumentPtr document = ParseDocument(Utf8ToUtf16(text));
        const Node element = document->DocumentElement().ChildElement(u"r");
        for (const bool tree : {false, true}) {
            if (tree) {
                ASSERT_EQ(document->DocumentElement().SetAttribute(u"changed", u"1"), S_OK);
            }
            AttributeCursor plainCursor;
            AttributeCursor literalCursor;
            for (const std::u16string& read : reads) {
                const NameBuffer buffer(read);
                std::string_view plainValue;
                std::string_view literalValue;
                const bool plainFound =
                    element.PlainFieldValue(PlainFieldName(buffer.units), plainCursor, plainValue);
                const bool literalFound =
                    element.FieldValue(FieldNameView(buffer.units), literalCursor, literalValue);
                ASSERT_EQ(plainFound, literalFound)
                    << Utf16ToUtf8(read) << ", " << count << " attributes, tree " << tree;
                EXPECT_EQ(plainValue, literalValue) << Utf16ToUtf8(read);
                // Absent without a cursor of its own, as a record looks up a field likely absent.
                AttributeCursor own;
                EXPECT_EQ(element.PlainFieldValue(PlainFieldName(buffer.units), own, plainValue),
                          literalFound)
                    << Utf16ToUtf8(read);
            }
        }
    }
}

}  // namespace
}  // namespace haldor::xml
