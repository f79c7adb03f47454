#include "common/xml/xml_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

TEST(XmlNameTest, AcceptsXmlNamesOnly) {
    struct Case {
        std::u16string name;
        bool valid;
    };
    const Case cases[] = {
        {u"a", true},
        {u"_x.y-1", true},
        {u"ns:item", true},
        {u"__map_id", true},
        {u"\u00e9l\u00e8ve", true},
        {u"\u4e2d\u6587", true},
        {u"a\u00b7b", true},
        {u"\U00010000x", true},
        {u"", false},
        {u"1a", false},
        {u"-a", false},
        {u".a", false},
        {u"\u00b7a", false},
        {u"a b", false},
        {u"a<b", false},
        {u"a\"b", false},
        {u"a=b", false},
        {u"a/b", false},
        {u"a\\b", false},
        {u"a\tb", false},
        {u"\u00d7", false},
        {u"a\ufffe", false},
        {std::u16string(1, char16_t(0xD800)) + u"a", false},
        {u"a" + std::u16string(1, char16_t(0xDC00)), false},
        {std::u16string(u"a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsXmlName(c.name), c.valid) << Utf16ToUtf8(c.name);
    }
}

// A field name matches a stored attribute name up to its first colon, as the general comparison
// of its base name does; a name beyond ASCII is never matched here (the caller compares it the
// general way), so it can give no false match.
TEST(XmlNameTest, FieldNamesMatchAsTheirBaseNames) {
    struct Case {
        const char* stored;
        const char16_t* field;
        bool matches;
    };
    const Case cases[] = {
        {"width", u"width", true},
        {"width", u"width:3", true},
        {"width", u"widt", false},
        {"widt", u"width", false},
        {"width", u"widthx", false},
        {"width", u"Width", false},
        {"", u"", true},
        {"", u":2", true},
        {"a", u"", false},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9", false},
        {"ns", u"ns:item", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldNameEquals(std::string_view(c.stored), c.field), c.matches) << c.stored;
        const bool general = NameEquals(c.stored, FieldBaseName(c.field));
        EXPECT_TRUE(!c.matches || general) << c.stored << ": a match the general way refuses";
    }
    EXPECT_EQ(FieldBaseName(u"item:12"), u"item");
    EXPECT_EQ(FieldBaseName(nullptr), u"");
}

}  // namespace
}  // namespace haldor::xml
