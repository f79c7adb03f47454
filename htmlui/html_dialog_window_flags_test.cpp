#include "htmlui/html_dialog_window_flags.h"

#include <gtest/gtest.h>

#include "platform/ui/window_functions.h"

namespace {

TEST(HtmlDialogWindowFlagsTest, EachFlagChangesItsStyles) {
    constexpr DWORD kChildRemoves = 0x80CF0000;
    const struct {
        DWORD flags;
        HtmlDialogStyleChange change;
    } cases[] = {
        {0x0, {}},
        {0x1, {0, WS_BORDER, 0, 0}},
        {0x3, {0, WS_CAPTION, 0, 0}},  // a caption brings its own border
        {0x4, {0, WS_THICKFRAME, 0, 0}},
        {0x8, {0, WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, 0}},
        {0x10, {0, WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW, 0}},
        {0x20, {0, 0, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW}},
        {0x40, {kChildRemoves, WS_CHILD, 0, 0}},
        {0x80, {0, 0, 0, 0x20}},
        {0x10000 | 0x40000 | 0x4000000, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HtmlDialogStyleChangeForFlags(c.flags), c.change) << std::hex << c.flags;
    }
}

}  // namespace
