#include "platform/picture/icon_resources.h"

#include <gtest/gtest.h>

#include "platform/controls/icons.h"

namespace {

// This test program embeds testdata/two_by_one.png as icon 128 and a text file as icon 129.

TEST(IconResourcesTest, AnIconResourceBecomesAnIconTheCallerDestroys) {
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(128));
    ASSERT_NE(icon, nullptr);
    HICON second = LoadIconW(nullptr, MAKEINTRESOURCEW(128));
    EXPECT_NE(second, icon);  // each load is an icon of its own
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_TRUE(DestroyIcon(second));
}

TEST(IconResourcesTest, AbsentOrUnreadableResourcesGiveNoIcon) {
    struct Case {
        LPCWSTR name;
        DWORD error;
    };
    const Case cases[] = {
        {MAKEINTRESOURCEW(130), ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(129), ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadIconW(nullptr, c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

}  // namespace
