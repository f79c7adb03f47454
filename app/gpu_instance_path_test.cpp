#include "app/gpu_instance_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/task_mem.h"
#include "platform/ui/display_adapters.h"

namespace {

class GpuInstancePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::ui::testing::SetDisplayAdapters(
            {{u"first", 0x100000d41, u"PCI\\VEN_10DE&DEV_2484\\4&1"},
             {u"second", -5, u"PCI\\VEN_8086&DEV_9BC8\\3&2"},
             {u"blank", 9, u""}});
    }
    void TearDown() override { haldor::ui::testing::ResetDisplayAdapters(); }
};

TEST_F(GpuInstancePathTest, EachPresentAdapterAnswersItsOwnPath) {
    const struct {
        LONGLONG luid;
        std::u16string path;
    } cases[] = {{0x100000d41, u"PCI\\VEN_10DE&DEV_2484\\4&1"},
                 {-5, u"PCI\\VEN_8086&DEV_9BC8\\3&2"},
                 {9, u""}};
    for (const auto& c : cases) {
        WCHAR* path = nullptr;
        ASSERT_EQ(GetGPUInstancePathForLuid(c.luid, &path), S_OK) << c.luid;
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::u16string(path), c.path);
        CoTaskMemFree(path);
    }
}

TEST_F(GpuInstancePathTest, TwoCallsGiveEqualPathsInSeparateBlocks) {
    WCHAR* one = nullptr;
    WCHAR* two = nullptr;
    ASSERT_EQ(GetGPUInstancePathForLuid(-5, &one), S_OK);
    ASSERT_EQ(GetGPUInstancePathForLuid(-5, &two), S_OK);
    EXPECT_NE(one, two);
    EXPECT_EQ(std::u16string(one), std::u16string(two));
    CoTaskMemFree(one);
    CoTaskMemFree(two);
}

TEST_F(GpuInstancePathTest, UnknownIdOrNoAdaptersAnswerNoMoreItemsAndNoPath) {
    WCHAR sentinel = u'x';
    WCHAR* path = &sentinel;
    EXPECT_EQ(GetGPUInstancePathForLuid(0x200000d41, &path), HRESULT(0x80070103));
    EXPECT_EQ(path, nullptr);

    haldor::ui::testing::SetDisplayAdapters({});
    path = &sentinel;
    EXPECT_EQ(GetGPUInstancePathForLuid(0x100000d41, &path), HRESULT(0x80070103));
    EXPECT_EQ(path, nullptr);
}

TEST_F(GpuInstancePathTest, NoOutPointerIsRefused) {
    EXPECT_EQ(GetGPUInstancePathForLuid(-5, nullptr), E_POINTER);
}

}  // namespace
