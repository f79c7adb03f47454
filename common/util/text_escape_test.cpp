#include "common/util/text_escape.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <stdexcept>
#include <string>

namespace {

TEST(EscapeScriptStringTest, Table) {
    struct Case {
        std::u16string text;
        std::u16string escaped;
    };
    const Case cases[] = {
        {u"It's C:\\temp\n", u"It\\'s C:\\\\temp\\n"},
        {u"a\r\nb", u"a\\r\\nb"},
        {u"\\'", u"\\\\\\'"},
        {u"say \"hi\"", u"say \"hi\""},
        {u"caf\u00E9 \U0001F600", u"caf\u00E9 \U0001F600"},
        {u"", u""},
        // Characters that would end or corrupt the literal keep their value as \u escapes.
        {std::u16string(u"a\0b", 3), u"a\\u0000b"},
        {u"tab\there", u"tab\\u0009here"},
        {u"\x01\x1F", u"\\u0001\\u001f"},
        {u"x\u2028y\u2029z", u"x\\u2028y\\u2029z"},
        {u"\x7F\u0085\u2027\u202A", u"\x7F\u0085\u2027\u202A"},
    };
    for (const Case& c : cases) {
        CString out(u"previous");
        EscapeScriptString(out, c.text);
        EXPECT_EQ(out.str(), c.escaped);
    }
}

TEST(EscapeScriptStringTest, TerminatedTextAndNull) {
    CString out(u"previous");
    EscapeScriptString(out, u"It's");
    EXPECT_EQ(out.str(), u"It\\'s");
    EscapeScriptString(out, static_cast<const WCHAR*>(nullptr));
    EXPECT_TRUE(out.IsEmpty());
}

TEST(EscapeScriptStringTest, TextMayBeTheOutput) {
    CString text(u"a'b");
    EscapeScriptString(text, text);
    EXPECT_EQ(text.str(), u"a\\'b");
}

// A view over address space that is reserved but unreadable: the length check must refuse the
// text before a single character is read, or the test crashes.
class ReservedText {
public:
    explicit ReservedText(std::size_t characters) : m_bytes(characters * sizeof(WCHAR)) {
        m_base =
            mmap(nullptr, m_bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~ReservedText() {
        if (m_base != MAP_FAILED) {
            munmap(m_base, m_bytes);
        }
    }
    bool ok() const { return m_base != MAP_FAILED; }
    std::u16string_view view() const {
        return {static_cast<const WCHAR*>(m_base), m_bytes / sizeof(WCHAR)};
    }

private:
    std::size_t m_bytes;
    void* m_base;
};

TEST(EscapeScriptStringTest, TextOfTwoToTheThirtyCharactersIsRefused) {
    ReservedText huge(kMaxScriptEscapeLength);
    ASSERT_TRUE(huge.ok());
    CString out(u"kept");
    EXPECT_THROW(EscapeScriptString(out, huge.view()), std::invalid_argument);
    EXPECT_EQ(out.str(), u"kept");
}

TEST(EscapeUrlTextTest, Table) {
    struct Case {
        const WCHAR* text;
        std::u16string escaped;
    };
    const Case cases[] = {
        {u"a b%c", u"a%20b%25c"},
        {u"\u00E9", u"%c3%a9"},
        {u"\U0001F600", u"%f0%9f%98%80"},
        {u"\xD800x", u"%ef%bf%bdx"},  // a lone surrogate counts as U+FFFD
        {u"AZaz09!'()*-./:_~", u"AZaz09!'()*-./:_~"},
        {u"#?&=+,;@[]\"<>\\", u"%23%3f%26%3d%2b%2c%3b%40%5b%5d%22%3c%3e%5c"},
        {u"C:/dir/a%20b", u"C:/dir/a%2520b"},
        {u"\t\x7F", u"%09%7f"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        CString out(u"previous");
        EXPECT_TRUE(EscapeUrlText(c.text, out));
        EXPECT_EQ(out.str(), c.escaped);
    }
}

TEST(EscapeUrlTextTest, NullTextFailsAndLeavesTheOutput) {
    CString out(u"kept");
    EXPECT_FALSE(EscapeUrlText(nullptr, out));
    EXPECT_EQ(out.str(), u"kept");
}

}  // namespace
