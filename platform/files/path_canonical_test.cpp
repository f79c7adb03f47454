#include "platform/files/path_canonical.h"

#include <gtest/gtest.h>

#include "platform/text/convert.h"

namespace {

using haldor::files::CanonicalPath;
using haldor::files::IsRelativePath;

TEST(PathCanonicalTest, APathIsAbsoluteOnlyWhenItBeginsWithASlash) {
    const struct {
        std::u16string_view path;
        bool relative;
    } cases[] = {
        {u"", true},
        {u"plugin.dll", true},
        {u"sub\\plugin.dll", true},
        {u"./x", true},
        {u"/opt/x", false},
        {u"/", false},
        {u"//opt", false},
        // A leading backslash names a place below a folder, not the root of this machine.
        {u"\\plugins", true},
        {u"\\\\server\\share", true},
        {u"\\/opt", true},
        {u"C:\\x.dll", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRelativePath(c.path), c.relative) << Utf16ToUtf8(c.path);
    }
}

TEST(PathCanonicalTest, DotsAndDoubledSeparatorsGoAway) {
    const struct {
        std::u16string_view path;
        std::u16string_view canonical;
    } cases[] = {
        {u"/opt/haldor\\plugins\\x.dll", u"/opt/haldor/plugins/x.dll"},
        {u"/opt//haldor/./x.dll", u"/opt/haldor/x.dll"},
        {u"/opt/haldor/plugins/../x.dll", u"/opt/haldor/x.dll"},
        {u"/opt/a/b/../../x.dll", u"/opt/x.dll"},
        {u"/../../x.dll", u"/x.dll"},
        {u"/opt/haldor/", u"/opt/haldor"},
        {u"/", u"/"},
        // A path led by a backslash is relative: nothing fixes it at the root.
        {u"\\", u""},
        {u"\\a\\..\\..\\x.dll", u"../x.dll"},
        {u"a/../../x.dll", u"../x.dll"},
        {u"../../x", u"../../x"},
        {u"", u""},
        {u"/opt/a..b/.x", u"/opt/a..b/.x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanonicalPath(c.path), c.canonical) << Utf16ToUtf8(c.path);
    }
}

TEST(PathCanonicalTest, ALongCraftedPathTakesLinearWork) {
    // A page may name a library path; a path of a million components must not take
    // quadratic time or copies.
    std::u16string path = u"/opt";
    for (int i = 0; i < 500000; ++i) {
        path += u"/a/..";
    }
    path += u"/x.dll";
    EXPECT_EQ(CanonicalPath(path), u"/opt/x.dll");
}

}  // namespace
