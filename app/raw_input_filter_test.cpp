#include "app/raw_input_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Class {
    USHORT usagePage;
    USHORT usage;
    DWORD flags;
};

std::vector<Class> Listed(const RawInputFilter& filter) {
    std::vector<Class> listed;
    for (const RAWINPUTDEVICE& device : filter.removals) {
        listed.push_back({device.usUsagePage, device.usUsage, device.dwFlags});
    }
    return listed;
}

TEST(RawInputFilterTest, EachDeviceClassIsListedOnceInTheOrderFirstAdded) {
    RawInputFilter filter;
    CAutoLock lock(&filter.lock);
    filter.Add({1, 6, 0, nullptr});
    filter.Add({1, 2, 0, nullptr});
    // The keyboard again, now with a flag: its entry takes the new flags and keeps its place.
    filter.Add({1, 6, RIDEV_NOLEGACY, nullptr});
    // Same usage on another page is another class.
    filter.Add({12, 6, 0, nullptr});

    const std::vector<Class> listed = Listed(filter);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].usagePage, 1);
    EXPECT_EQ(listed[0].usage, 6);
    EXPECT_EQ(listed[0].flags, RIDEV_NOLEGACY);
    EXPECT_EQ(listed[1].usage, 2);
    EXPECT_EQ(listed[2].usagePage, 12);
    EXPECT_EQ(listed[2].usage, 6);
}

}  // namespace
