#include "common/xml/field_name_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace
}  // namespace haldor::xml
