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

TEST(XmlPathTest, FindsTheAttributeAPathNamesBelowTheRoot) {
    DocumentPtr document = Document::Create();
    ASSERT_EQ(document->LoadXml(
                  u"<configure version=\"2\"><source type=\"file\" videofile=\"a\" />"
                  u"<target><video rendprior=\"VMR9R\" /><video rendprior=\"EVR\" /></target>"
                  u"</configure>"),
              S_OK);
    const Node root = document->DocumentElement();
    struct Case {
        const char16_t* path;
        const char16_t* value;  // null: no attribute there
    };
    const Case cases[] = {
        {u"target\\video\\rendprior", u"VMR9R"},
        {u"target\\video 1\\rendprior", u"EVR"},  // an index picks the n-th of the name
        {u"target\\video 2\\rendprior", nullptr},
        {u"\\target\\\\video\\rendprior", u"VMR9R"},  // empty steps are skipped
        {u"version", u"2"},                           // one component: the root's attribute
        {u"source", nullptr},
        {u"target\\audio\\wasapi", nullptr},
        {u"target\\video\\", nullptr},
        {u"", nullptr},
    };
    EXPECT_FALSE(FindXmlPathAttribute(Node(), u"version")) << "no root";
    for (const Case& c : cases) {
        const Node attribute = FindXmlPathAttribute(root, c.path);
        if (c.value == nullptr) {
            EXPECT_FALSE(attribute) << Utf16ToUtf8(c.path);
        } else {
            EXPECT_EQ(attribute.Text().str(), c.value) << Utf16ToUtf8(c.path);
        }
    }
}

}  // namespace
}  // namespace haldor::xml
