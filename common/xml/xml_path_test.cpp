#include "common/xml/xml_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

TEST(XmlPathTest, SplitsAtEveryBackslash) {
    struct Case {
        const WCHAR* path;
        std::vector<std::u16string_view> components;
    };
    const Case cases[] = {
        {nullptr, {}},       {u"", {}},
        {u"a", {u"a"}},      {u"a\\b 1\\x", {u"a", u"b 1", u"x"}},
        {u"\\", {u"", u""}}, {u"a\\\\b\\", {u"a", u"", u"b", u""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitXmlPath(c.path), c.components)
            << (c.path != nullptr ? Utf16ToUtf8(c.path) : "null");
    }
}

TEST(XmlPathTest, ReadsTheIndexAfterTheFirstBlank) {
    struct Case {
        std::u16string_view component;
        std::u16string_view name;
        int index;
    };
    const Case cases[] = {
        {u"b", u"b", 0},
        {u"b 2", u"b", 2},
        {u"b -1", u"b", 0},
        {u"b +3", u"b", 3},
        {u"b \t 12x", u"b", 12},
        {u"b 1 2", u"b", 1},
        {u"b ", u"b", 0},
        {u"b x", u"b", 0},
        {u"b 99999999999999", u"b", 2147483647},
        {u"b -99999999999999", u"b", 0},
        {u" b", u"", 0},
    };
    for (const Case& c : cases) {
        const XmlPathStep step = ParseXmlPathStep(c.component);
        EXPECT_EQ(step.name, c.name) << Utf16ToUtf8(c.component);
        EXPECT_EQ(step.index, c.index) << Utf16ToUtf8(c.component);
    }
}

}  // namespace
}  // namespace haldor::xml
