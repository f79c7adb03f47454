#include "platform/kernel/system_version.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/kernel/system_version_testing.h"

namespace {

TEST(SystemVersionTest, AnswersTheNewestKnownVersionUnlessATestSetsAnother) {
    OSVERSIONINFOW info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);

    haldor::kernel::testing::SetSystemVersion(6, 1, VER_PLATFORM_WIN32_NT);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    haldor::kernel::testing::ResetSystemVersion();
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);

    info.dwOSVersionInfoSize = 0;
    EXPECT_FALSE(GetVersionExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
