#include "common/xml/field_name_view.h"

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

// A name of `kLength` letters, made when compiling, as a record's literal is.
template <std::size_t kLength>
struct Letters {
    char16_t units[kLength + 1] = {};
    constexpr Letters() {
        for (std::size_t i = 0; i < kLength; ++i) {
            units[i] = static_cast<char16_t>(u'a' + i % 26);
        }
    }
};
template <std::size_t kLength>
constexpr Letters<kLength> kLetters{};

// The stored names a field name of these letters is compared with: itself, one longer, one
// shorter, with a suffix after ':', and with a byte changed at each place (another letter, ':',
// a UTF-8 sequence, a lone continuation byte).
std::vector<std::string> StoredVariants(const std::string& bytes) {
    std::vector<std::string> storeds = {bytes, bytes + "a", bytes.substr(0, bytes.size() - 1),
                                        bytes + ":x"};
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (const char* replacement : {"A", ":", "\xC3\xA9", "\x80"}) {
            std::string stored = bytes;
            stored.replace(at, 1, replacement);
            storeds.push_back(stored);
        }
    }
    return storeds;
}

// A literal of every length the comparison of stored forms treats apart (bytes one by one, four
// at a time, eight at a time, overlapping words), and longer than a stored form holds, against
// stored names differing at each place: the literal, the same name as a pointer and the general
// comparison must agree.
template <std::size_t kLength>
std::size_t CompareLettersOfLength() {
    const FieldNameView literal(kLetters<kLength>.units);
    EXPECT_EQ(literal.Plain(), kLength <= FieldNameView::kStoredCapacity) << kLength;
    const std::u16string name(kLetters<kLength>.units, kLength);
    std::size_t compared = 0;
    for (const std::string& text : StoredVariants(Utf16ToUtf8(name))) {
        if (text.empty()) {
            continue;  // no stored name is empty
        }
        const StoredName stored(text);
        const bool expected = Expected(stored.View(), name);
        EXPECT_EQ(FieldNameEquals(stored.View(), literal), expected)
            << text << " / " << Utf16ToUtf8(name) << " as a literal";
        EXPECT_EQ(FieldNameEquals(stored.View(), FieldNameView(name.c_str())), expected)
            << text << " / " << Utf16ToUtf8(name) << " as a pointer";
        ++compared;
    }
    return compared;
}

template <std::size_t... kLengths>
std::size_t CompareLettersOfLengths(std::index_sequence<kLengths...>) {
    return (CompareLettersOfLength<kLengths + 1>() + ...);
}

TEST(FieldNameViewTest, LiteralsMatchWhatTheGeneralComparisonMatches) {
    const std::size_t compared =
        CompareLettersOfLengths(std::make_index_sequence<FieldNameView::kStoredCapacity + 2>());
    EXPECT_GT(compared, 2000u);
}

// A literal's stored form is its base name's, for a base name of ASCII that is not empty and not
// too long; an array holding more after the name's NUL keeps the name alone.
constexpr char16_t kNameThenMore[24] = u"width\0height_and_more";

TEST(FieldNameViewTest, LiteralsKeepTheStoredFormOfAPlainBaseName) {
    const struct {
        FieldNameView name;
        const char* stored;  // null: not plain
    } cases[] = {
        {u"x", "x"},
        {u"key_chromargbkeybalance", "key_chromargbkeybalance"},
        {u"pos:2", "pos"},
        {kLetters<FieldNameView::kStoredCapacity>.units, "abcdefghijklmnopqrstuvwxyzabcdef"},
        {kLetters<FieldNameView::kStoredCapacity + 1>.units, nullptr},
        {kNameThenMore, "width"},
        {u"", nullptr},
        {u":pos", nullptr},
        {u"\u00e9t\u00e9", nullptr},
        {u"caf\u00e9", nullptr},
        {u"caf\u00e9:2", nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = Utf16ToUtf8(c.name.Text());
        ASSERT_EQ(c.name.Plain(), c.stored != nullptr) << text;
        if (c.stored != nullptr) {
            EXPECT_EQ(c.name.StoredBaseName(), c.stored) << text;
            EXPECT_EQ(Utf16ToUtf8(std::u16string(c.name.BaseName())), c.stored) << text;
        }
    }
    for (const char* stored : {"width", "widthheight", "widt", "height_and_more"}) {
        EXPECT_EQ(FieldNameEquals(StoredName(stored).View(), FieldNameView(kNameThenMore)),
                  std::string_view(stored) == "width")
            << stored;
    }
}

// Pointers, and texts that convert to one, make a view of the name without a stored form.
TEST(FieldNameViewTest, PointersKeepNoStoredForm) {
    const char16_t* pointer = u"volume";
    const FieldNameView fromPointer(pointer);
    EXPECT_EQ(fromPointer.Text(), pointer);
    EXPECT_FALSE(fromPointer.Plain());
    const CString text(u"volume");
    EXPECT_EQ(FieldNameView(text).Text(), text.GetString());
    EXPECT_FALSE(FieldNameView(text).Plain());
    const FieldNameView none(nullptr);
    EXPECT_EQ(none.Text(), nullptr);
    EXPECT_FALSE(none.Plain());
    EXPECT_TRUE(FieldNameView(u"volume").Plain());
}

// A field name of a letter and a number, made when compiling.
template <char16_t kLetter, int kNumber>
struct LetterAndNumber {
    char16_t units[8] = {};
    constexpr LetterAndNumber() {
        units[0] = kLetter;
        int digits = 1;
        for (int rest = kNumber; rest >= 10; rest /= 10) {
            ++digits;
        }
        for (int rest = kNumber, at = digits; at > 0; rest /= 10, --at) {
            units[at] = static_cast<char16_t>(u'0' + rest % 10);
        }
    }
};
template <char16_t kLetter, int kNumber>
constexpr LetterAndNumber<kLetter, kNumber> kLetterAndNumberName{};

// f0, g0, f2, g2, ... f152, g152: fields in order with every other one left out, and names absent
// altogether.
template <int... kHalves>
std::vector<FieldNameView> InterleavedReads(std::integer_sequence<int, kHalves...>) {
    std::vector<FieldNameView> reads;
    ((reads.push_back(kLetterAndNumberName<u'f', 2 * kHalves>.units),
      reads.push_back(kLetterAndNumberName<u'g', 2 * kHalves>.units)),
     ...);
    return reads;
}

// A record's reads through literals, against the same reads through pointers to the same names:
// fields at the cursor, fields out of order, absent fields on elements small and large (a large
// one is summarised on its first miss), names that are not plain, and all of it again once the
// document has turned into a tree.
TEST(FieldNameViewTest, LookupsOfLiteralsFindWhatPointersFind) {
    std::vector<FieldNameView> reads = InterleavedReads(std::make_integer_sequence<int, 77>());
    for (const FieldNameView read : {FieldNameView(u"f1"), FieldNameView(u"f0"),
                                     FieldNameView(u"\u00e9t\u00e9"), FieldNameView(u"f1:2")}) {
        reads.push_back(read);
    }
    for (const int count : {3, 17, 150}) {
        std::string text = "<d><r";
        for (int i = 0; i < count; ++i) {
            text += " f" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        }
        text += " \xC3\xA9t\xC3\xA9=\"summer\"/></d>";
        const DocumentPtr document = ParseDocument(Utf8ToUtf16(text));
        const Node element = document->DocumentElement().ChildElement(u"r");
        for (const bool tree : {false, true}) {
            if (tree) {
                ASSERT_EQ(document->DocumentElement().SetAttribute(u"changed", u"1"), S_OK);
            }
            AttributeCursor literalCursor;
            AttributeCursor pointerCursor;
            std::size_t found = 0;
            for (const FieldNameView& read : reads) {
                const std::string name = Utf16ToUtf8(read.Text());
                std::string_view literalValue;
                std::string_view pointerValue;
                const bool literalFound = element.FieldValue(read, literalCursor, literalValue);
                const bool pointerFound =
                    element.FieldValue(FieldNameView(read.Text()), pointerCursor, pointerValue);
                ASSERT_EQ(literalFound, pointerFound)
                    << name << ", " << count << " attributes, tree " << tree;
                EXPECT_EQ(literalValue, pointerValue) << name;
                found += literalFound ? 1 : 0;
                // Absent without a cursor of its own, as a record looks up a field likely absent.
                AttributeCursor own;
                EXPECT_EQ(element.FieldValue(read, own, literalValue), pointerFound) << name;
            }
            // Every other field, f1 and f0 again, and the name beyond ASCII (not "f1:2", whose
            // base name is f1, found again too).
            EXPECT_EQ(found, static_cast<std::size_t>((count + 1) / 2 + 4)) << count;
        }
    }
}

}  // namespace
}  // namespace haldor::xml
