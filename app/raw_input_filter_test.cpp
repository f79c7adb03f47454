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

std::vector<Class> Registered() {
    UINT count = 0;
    EXPECT_EQ(GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE)), 0u);
    std::vector<RAWINPUTDEVICE> devices(count);
    if (count > 0) {
        EXPECT_EQ(GetRegisteredRawInputDevices(devices.data(), &count, sizeof(RAWINPUTDEVICE)),
                  count);
    }
    std::vector<Class> registered;
    for (const RAWINPUTDEVICE& device : devices) {
        registered.push_back({device.usUsagePage, device.usUsage, device.dwFlags});
    }
    return registered;
}

TEST(RawInputFilterTest, RemovalDropsOnlyTheListedClassesWhoeverRegisteredThem) {
    // What other components of the process registered: the keyboard, the mouse, and the same
    // usage on another page.
    const RAWINPUTDEVICE others[] = {
        {1, 6, RIDEV_NOLEGACY, nullptr}, {1, 2, 0, nullptr}, {12, 6, 0, nullptr}};
    ASSERT_TRUE(RegisterRawInputDevices(others, 3, sizeof(RAWINPUTDEVICE)));
    RawInputFilter filter;
    {
        CAutoLock lock(&filter.lock);
        filter.Add(
            {RawInputFilter::kGenericDesktopPage, RawInputFilter::kKeyboardUsage, 0, nullptr});
    }

    filter.RemoveRegistrations();
    std::vector<Class> left = Registered();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].usagePage, 1);
    EXPECT_EQ(left[0].usage, 2);
    EXPECT_EQ(left[1].usagePage, 12);
    EXPECT_EQ(left[1].usage, 6);

    // Nothing left to remove: the next tick changes nothing.
    filter.RemoveRegistrations();
    EXPECT_EQ(Registered().size(), 2u);

    const RAWINPUTDEVICE cleanUp[] = {{1, 2, RIDEV_REMOVE, nullptr},
                                      {12, 6, RIDEV_REMOVE, nullptr}};
    ASSERT_TRUE(RegisterRawInputDevices(cleanUp, 2, sizeof(RAWINPUTDEVICE)));
}

TEST(RawInputFilterTest, RemovalWithNoRegistrationsDoesNothing) {
    ASSERT_TRUE(Registered().empty());
    RawInputFilter filter;
    {
        CAutoLock lock(&filter.lock);
        filter.Add({1, 6, 0, nullptr});
    }
    filter.RemoveRegistrations();
    EXPECT_TRUE(Registered().empty());
    EXPECT_TRUE(filter.scratch.empty());
}

}  // namespace
