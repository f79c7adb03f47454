#include <gtest/gtest.h>

#include "platform/controls/controls_test_support.h"

namespace haldor::controls::testing {
namespace {

class StaticTest : public ControlsTest {
protected:
    static std::u16string TextOf(HWND hwnd) {
        WCHAR buffer[256];
        int length = GetWindowTextW(hwnd, buffer, 256);
        return std::u16string(buffer, static_cast<std::size_t>(length));
    }
};

TEST_F(StaticTest, StaticNotifiesClicksOnlyWithTheNotifyStyle) {
    HWND quiet = CreateControl(WC_STATIC, SS_LEFT, {0, 0, 50, 20}, 31, u"a");
    HWND notifying = CreateControl(WC_STATIC, SS_NOTIFY, {0, 30, 50, 50}, 32, u"b");
    Click(quiet, {2, 2});
    Click(notifying, {2, 2});
    SendMessageW(notifying, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    auto commands = Recorder().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].code, STN_CLICKED);
    EXPECT_EQ(commands[0].id, 32u);
    EXPECT_EQ(commands[1].code, STN_DBLCLK);
}

TEST_F(StaticTest, StaticTextAndOwnerDraw) {
    HWND text = CreateControl(WC_STATIC, SS_LEFT, {0, 0, 50, 20}, 31, u"label");
    HWND drawn = CreateControl(WC_STATIC, SS_OWNERDRAW, {0, 30, 50, 50}, 32);
    SetWindowTextW(text, u"changed");
    EXPECT_EQ(TextOf(text), u"changed");
    InvalidateRect(drawn, nullptr, TRUE);
    ui::testing::PumpUntilIdle();
    auto draws = TakeOwnerDrawCalls();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].controlType, ODT_STATIC);
    EXPECT_EQ(draws[0].control, drawn);
    auto colours = TakeColourRequests();
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].control, text);
    EXPECT_EQ(colours[0].message, WM_CTLCOLORSTATIC);
}

TEST_F(StaticTest, AnIconStaticKeepsItsIconAndPaintsWithoutText) {
    HWND icon = CreateControl(WC_STATIC, SS_ICON, {0, 0, 16, 16}, 33, u"not shown");
    const HICON first = reinterpret_cast<HICON>(0x10);
    const HICON second = reinterpret_cast<HICON>(0x20);
    EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(first), 0), 0);
    EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(second), 0),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(second));
    // A handle that is no icon draws nothing, and the paint still asks for the colours.
    InvalidateRect(icon, nullptr, TRUE);
    ui::testing::PumpUntilIdle();
    auto colours = TakeColourRequests();
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].control, icon);
}

}  // namespace
}  // namespace haldor::controls::testing
