#include "dialogs/version_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionInfoTest, TheFileVersionIsTheProjectVersionInResourceForm) {
    std::string expected = HALDOR_PROJECT_VERSION;
    for (std::size_t dot = expected.find('.'); dot != std::string::npos;
         dot = expected.find('.', dot)) {
        expected.replace(dot, 1, ", ");
    }
    EXPECT_EQ(std::string(CStringA(GetVersionInfoString(u"FileVersion")).GetString()), expected);
}

TEST(VersionInfoTest, OtherNamesHaveNoText) {
    EXPECT_TRUE(GetVersionInfoString(u"fileversion").IsEmpty());
    EXPECT_TRUE(GetVersionInfoString(u"ProductName").IsEmpty());
    EXPECT_TRUE(GetVersionInfoString(nullptr).IsEmpty());
}

}  // namespace
