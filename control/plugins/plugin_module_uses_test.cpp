#include "control/plugins/plugin_module_uses.h"

#include <gtest/gtest.h>

namespace {

using haldor::plugins::AcquirePluginModule;
using haldor::plugins::PluginModuleUsers;
using haldor::plugins::ReleasePluginModule;

// Handles no library has: the table only counts them.
HMODULE FakeModule(std::uintptr_t n) {
    return reinterpret_cast<HMODULE>(0x7E570000 + n);
}

TEST(PluginModuleUsesTest, TheFirstUserInitialisesAndTheLastDestroys) {
    const HMODULE module = FakeModule(1);
    int initialised = 0;
    int destroyed = 0;
    const auto initialise = [&] { return ++initialised > 0; };
    const auto destroy = [&] { ++destroyed; };

    EXPECT_TRUE(AcquirePluginModule(module, initialise));
    EXPECT_TRUE(AcquirePluginModule(module, initialise));
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(PluginModuleUsers(module), 2);

    ReleasePluginModule(module, destroy);
    EXPECT_EQ(destroyed, 0);
    ReleasePluginModule(module, destroy);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(PluginModuleUsers(module), 0);
    // Not counted any more: a further release runs nothing.
    ReleasePluginModule(module, destroy);
    EXPECT_EQ(destroyed, 1);

    EXPECT_TRUE(AcquirePluginModule(module, initialise));
    EXPECT_EQ(initialised, 2);
    ReleasePluginModule(module, destroy);
}

TEST(PluginModuleUsesTest, AFailedInitialisationCountsNoUser) {
    const HMODULE module = FakeModule(2);
    EXPECT_FALSE(AcquirePluginModule(module, [] { return false; }));
    EXPECT_EQ(PluginModuleUsers(module), 0);
    int initialised = 0;
    EXPECT_TRUE(AcquirePluginModule(module, [&] { return ++initialised > 0; }));
    EXPECT_EQ(initialised, 1) << "the next load initialises again";
    ReleasePluginModule(module, [] {});
}

TEST(PluginModuleUsesTest, AModuleAskedForDuringItsOwnInitialisationOrDestructionIsRefused) {
    const HMODULE module = FakeModule(3);
    int initialised = 0;
    bool nestedAcquire = true;
    EXPECT_TRUE(AcquirePluginModule(module, [&] {
        ++initialised;
        nestedAcquire = AcquirePluginModule(module, [&] { return ++initialised > 0; });
        ReleasePluginModule(module, [] { ADD_FAILURE() << "destroyed while starting"; });
        return true;
    }));
    EXPECT_FALSE(nestedAcquire);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(PluginModuleUsers(module), 1);

    int destroyed = 0;
    ReleasePluginModule(module, [&] {
        ++destroyed;
        nestedAcquire = AcquirePluginModule(module, [] { return true; });
        ReleasePluginModule(module, [&] { ++destroyed; });
    });
    EXPECT_FALSE(nestedAcquire);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(PluginModuleUsers(module), 0);
}

}  // namespace
