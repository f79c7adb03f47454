#include "common/globals/optional_system_function.h"

#include <gtest/gtest.h>

#include "platform/module/modules.h"
#include "platform/module/modules_testing.h"
#include "platform/module/optional_system_functions.h"

namespace {

class OptionalSystemFunctionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(kMedia, false)); }
    void TearDown() override { module_testing::RestoreSystemLibraries(); }

    static int MediaLoads() { return module_testing::SystemLibraryLoadCount(kMedia); }

    static constexpr const WCHAR* kMedia = u"mfplat.dll";
};

TEST_F(OptionalSystemFunctionTest, ResolvesEveryNameInOrderAndFreesTheLibraryWhenDestroyed) {
    {
        OptionalSystemFunction media(kMedia, {"MFStartup", "MFShutdown"}, 0);
        EXPECT_NE(media.Module(), nullptr);
        EXPECT_EQ(media.Get(0), GetProcAddress(media.Module(), "MFStartup"));
        EXPECT_EQ(media.Get(1), GetProcAddress(media.Module(), "MFShutdown"));
        EXPECT_NE(media.Get<MFStartupFunction>(0), nullptr);
        EXPECT_EQ(media.Get(2), nullptr);
        EXPECT_EQ(MediaLoads(), 1);
    }
    EXPECT_EQ(MediaLoads(), 0);
}

TEST_F(OptionalSystemFunctionTest, WithoutKeepOneMissingNameLeavesNothing) {
    // Missing first or last: either way both pointers are null and the library is freed.
    for (const char* missing : {"MFStartup", "MFShutdown"}) {
        SCOPED_TRACE(missing);
        ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(kMedia, missing, true));
        OptionalSystemFunction media(kMedia, {"MFStartup", "MFShutdown"}, 0);
        EXPECT_EQ(media.Get(0), nullptr);
        EXPECT_EQ(media.Get(1), nullptr);
        EXPECT_EQ(media.Module(), nullptr);
        EXPECT_EQ(MediaLoads(), 0);
        ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(kMedia, missing, false));
    }
}

TEST_F(OptionalSystemFunctionTest, WithKeepAMissingNameIsNullAndTheLibraryStaysUntilDestroyed) {
    ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(kMedia, "MFStartup", true));
    {
        OptionalSystemFunction media(kMedia, {"MFStartup", "MFShutdown"}, 1);
        EXPECT_EQ(media.Get(0), nullptr);
        EXPECT_NE(media.Get(1), nullptr);
        EXPECT_NE(media.Module(), nullptr);
        EXPECT_EQ(MediaLoads(), 1);
    }
    EXPECT_EQ(MediaLoads(), 0);
}

TEST_F(OptionalSystemFunctionTest, AMissingLibraryLeavesEveryPointerNull) {
    for (DWORD keep : {0u, 1u}) {
        ASSERT_TRUE(module_testing::SetSystemLibraryAbsent(kMedia, true));
        OptionalSystemFunction media(kMedia, {"MFStartup", "MFShutdown"}, keep);
        EXPECT_EQ(media.Get(0), nullptr);
        EXPECT_EQ(media.Get(1), nullptr);
        EXPECT_EQ(media.Module(), nullptr);
    }
    EXPECT_EQ(MediaLoads(), 0);
}

}  // namespace
