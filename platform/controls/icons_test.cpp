#include "platform/controls/icons.h"

#include <gtest/gtest.h>

#include "platform/ui/cursors.h"

namespace {

TEST(IconInfoTest, SystemCursorsGiveTheirHotSpotsAndNoPictures) {
    struct Case {
        LPCWSTR id;
        DWORD x;
        DWORD y;
    };
    const Case cases[] = {{IDC_ARROW, 0, 0}, {IDC_HAND, 5, 0}, {IDC_IBEAM, 16, 16}};
    for (const Case& c : cases) {
        ICONINFO info{TRUE, 99, 99, nullptr, nullptr};
        ASSERT_TRUE(GetIconInfo(LoadCursorW(nullptr, c.id), &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.x);
        EXPECT_EQ(info.yHotspot, c.y);
        EXPECT_EQ(info.hbmMask, nullptr);
        EXPECT_EQ(info.hbmColor, nullptr);
    }
}

TEST(IconInfoTest, OtherHandlesAndAMissingStructureAreRefused) {
    ICONINFO info{};
    SetLastError(0);
    EXPECT_FALSE(GetIconInfo(nullptr, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
    EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(0x1234), &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
    EXPECT_FALSE(GetIconInfo(LoadCursorW(nullptr, IDC_ARROW), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
