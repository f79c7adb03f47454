#include "platform/kernel/process_token.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/kernel/process_token_testing.h"

namespace {

using haldor::kernel::testing::SetProcessAdministratorOverride;

TEST(ProcessTokenTest, AdministratorIsTheSuperuserUnlessATestChoosesOtherwise) {
    EXPECT_EQ(IsProcessAdministrator() != FALSE, geteuid() == 0);
    SetProcessAdministratorOverride(geteuid() != 0);
    EXPECT_EQ(IsProcessAdministrator() != FALSE, geteuid() != 0);
    SetProcessAdministratorOverride(std::nullopt);
    EXPECT_EQ(IsProcessAdministrator() != FALSE, geteuid() == 0);
}

}  // namespace
