#include "platform/ui/display_adapters.h"

#include <gtest/gtest.h>

namespace haldor::ui::testing {
namespace {

class DisplayAdaptersTest : public ::testing::Test {
protected:
    void TearDown() override { ResetDisplayAdapters(); }
};

TEST_F(DisplayAdaptersTest, DefaultIsOneAdapterWithItsBothNames) {
    const std::vector<DisplayAdapter> adapters = EnumerateDisplayAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].description, kDefaultDisplayAdapterDescription);
    EXPECT_EQ(adapters[0].luid, kDefaultDisplayAdapterLuid);
    EXPECT_EQ(adapters[0].instancePath, kDefaultDisplayAdapterInstancePath);
}

TEST_F(DisplayAdaptersTest, SetListIsAnsweredInOrderUntilReset) {
    SetDisplayAdapters({{u"first", 7, u"PCI\\A"}, {u"second", -3, u"PCI\\B"}});
    std::vector<DisplayAdapter> adapters = EnumerateDisplayAdapters();
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].luid, 7);
    EXPECT_EQ(adapters[1].description, u"second");
    EXPECT_EQ(adapters[1].luid, -3);
    EXPECT_EQ(adapters[1].instancePath, u"PCI\\B");

    SetDisplayAdapters({});
    EXPECT_TRUE(EnumerateDisplayAdapters().empty());

    ResetDisplayAdapters();
    adapters = EnumerateDisplayAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].luid, kDefaultDisplayAdapterLuid);
}

}  // namespace
}  // namespace haldor::ui::testing
