#include "control/commands/add_menu_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace add_menu_argument_test {

std::string ArgumentText(const CString& text) {
    return std::string(text.str().begin(), text.str().end());
}

TEST(AddMenuArgumentTest, ModesPointsAndFlags) {
    struct Case {
        const WCHAR* argument;
        bool deviceMode;
        const WCHAR* device;
        bool hasPoint;
        LONG x;
        LONG y;
        UINT flags;
    };
    const Case cases[] = {
        {u"", false, u"", false, 0, 0, 0},
        {u"100,200", false, u"", true, 100, 200, 0},
        // One number is no point: the menu opens at the dialog's origin.
        {u"100", false, u"", false, 0, 0, 0},
        {u"100,200,4", false, u"", true, 100, 200, 4},
        {u"100,,4,9", false, u"", true, 100, 0, 4},
        {u"pos:1,2,3", false, u"", true, 1, 2, 3},
        {u"-5,x", false, u"", true, -5, 0, 0},
        // The device keeps every later ':' and its letter case.
        {u"dev:@device:pnp:\\\\?\\USB#1", true, u"@device:pnp:\\\\?\\USB#1", false, 0, 0, 0},
        {u"dev:", true, u"", false, 0, 0, 0},
        // Modes are matched exactly; any other mode reads a point.
        {u"DEV:7,8", false, u"", true, 7, 8, 0},
        {u"other:7,8", false, u"", true, 7, 8, 0},
        {u":7,8", false, u"", true, 7, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ArgumentText(c.argument));
        const AddMenuArgument read = ReadAddMenuArgument(c.argument);
        EXPECT_EQ(read.deviceMode, c.deviceMode);
        EXPECT_EQ(read.device, c.device);
        ASSERT_EQ(read.point.has_value(), c.hasPoint);
        if (c.hasPoint) {
            EXPECT_EQ(read.point->x, c.x);
            EXPECT_EQ(read.point->y, c.y);
        }
        EXPECT_EQ(read.flags, c.flags);
    }
}

TEST(AddMenuArgumentTest, TrackActivePrefix) {
    struct Case {
        const WCHAR* argument;
        INT trackActive;
        const WCHAR* rest;
    };
    const Case cases[] = {
        {u"trackactive", 1, u""},
        {u"trackactive,", 1, u""},
        {u"trackactive,dev:<src/>", 1, u"dev:<src/>"},
        {u"trackactive,trackactive", 1, u"trackactive"},
        {u"trackactivex", 0, u"trackactivex"},
        {u"TRACKACTIVE", 0, u"TRACKACTIVE"},
        {u"dev:trackactive,", 0, u"dev:trackactive,"},
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ArgumentText(c.argument));
        CString argument = c.argument;
        EXPECT_EQ(TakeTrackActivePrefix(argument), c.trackActive);
        EXPECT_EQ(argument, c.rest);
    }
}

// Pages choose the argument: a long one is read in one pass.
TEST(AddMenuArgumentTest, LongArgumentsReadInOnePass) {
    std::u16string numbers = u"pos:3,4,5";
    numbers.append(1 << 20, u',');
    AddMenuArgument read = ReadAddMenuArgument(CString(numbers.c_str()));
    ASSERT_TRUE(read.point);
    EXPECT_EQ(read.point->x, 3);
    EXPECT_EQ(read.flags, 5u);

    std::u16string device = u"dev:";
    device.append(1 << 20, u':');
    read = ReadAddMenuArgument(CString(device.c_str()));
    EXPECT_TRUE(read.deviceMode);
    EXPECT_EQ(read.device.GetLength(), 1 << 20);
}

}  // namespace add_menu_argument_test
