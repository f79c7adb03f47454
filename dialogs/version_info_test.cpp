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
    EXPECT_EQ(std::string(CStringA(GetVersionInfoString(nullptr, u"FileVersion")).GetString()),
              expected);
    EXPECT_EQ(GetVersionInfoString(nullptr, u"fileversion"),
              GetVersionInfoString(nullptr, u"FileVersion"));
    EXPECT_EQ(GetVersionInfoString(nullptr, u"ProductName"), CString(u"Haldor"));
}

TEST(VersionInfoTest, NamesTheResourceLacksHaveNoText) {
    EXPECT_TRUE(GetVersionInfoString(nullptr, u"CompanyName").IsEmpty());
    EXPECT_TRUE(GetVersionInfoString(nullptr, nullptr).IsEmpty());
}

}  // namespace
