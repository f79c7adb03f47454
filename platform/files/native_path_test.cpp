#include "platform/files/native_path.h"

#include <gtest/gtest.h>

#include "platform/text/convert.h"

namespace {

TEST(NativePathTest, BackslashesBecomeSlashesAndNothingElseChanges) {
    const struct {
        std::u16string_view model;
        std::u16string_view native;
    } cases[] = {
        {u"", u""},
        {u"/opt/haldor\\Haldor\\HaldorData.xml", u"/opt/haldor/Haldor/HaldorData.xml"},
        {u"/already/native.xml", u"/already/native.xml"},
        {u"\\Haldor\\effects.re3", u"/Haldor/effects.re3"},
        {u"a\\\\b\\", u"a//b/"},
        {u"/home/\u00e9l\u00e8ve\\file name.re3", u"/home/\u00e9l\u00e8ve/file name.re3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativePath(c.model), c.native) << Utf16ToUtf8(c.model);
    }
}

}  // namespace
