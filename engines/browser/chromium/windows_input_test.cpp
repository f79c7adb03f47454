#include "engines/browser/chromium/windows_input.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_messages.h"

namespace haldor::chromium {
namespace {

LPARAM Point(int x, int y) {
    return static_cast<LPARAM>((static_cast<unsigned>(y) << 16) |
                               (static_cast<unsigned>(x) & 0xFFFF));
}

TEST(WindowsInputTest, MouseMessagesBecomeMouseEvents) {
    struct Case {
        UINT message;
        WPARAM wParam;
        const char* type;
        const char* button;
        int clicks;
        int buttons;
    } cases[] = {
        {WM_MOUSEMOVE, 0, "mouseMoved", "none", 0, 0},
        {WM_MOUSEMOVE, 0x0001, "mouseMoved", "left", 0, 1},
        {WM_LBUTTONDOWN, 0x0001, "mousePressed", "left", 1, 1},
        {WM_LBUTTONDBLCLK, 0x0001, "mousePressed", "left", 2, 1},
        {WM_LBUTTONUP, 0, "mouseReleased", "left", 1, 0},
        {WM_RBUTTONDOWN, 0x0002, "mousePressed", "right", 1, 2},
        {WM_MBUTTONUP, 0, "mouseReleased", "middle", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        InputState state;
        const std::vector<DevToolsInput> events =
            InputEventsOf(c.message, c.wParam | 0x0004, Point(-3, 40), state);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].method, "Input.dispatchMouseEvent");
        EXPECT_EQ(events[0].params["type"], c.type);
        EXPECT_EQ(events[0].params["button"], c.button);
        EXPECT_EQ(events[0].params["clickCount"], c.clicks);
        EXPECT_EQ(events[0].params["buttons"], c.buttons);
        EXPECT_EQ(events[0].params["x"], -3);  // positions are signed
        EXPECT_EQ(events[0].params["y"], 40);
        EXPECT_EQ(events[0].params["modifiers"], 8);  // shift held (MK_SHIFT)
    }
}

// A notch turned away from the user scrolls up: the page's delta is the opposite of the
// message's.
TEST(WindowsInputTest, WheelsScrollTheWayTheyTurn) {
    InputState state;
    const auto up =
        InputEventsOf(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, Point(5, 6), state);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].params["type"], "mouseWheel");
    EXPECT_EQ(up[0].params["deltaY"], -120);
    EXPECT_EQ(up[0].params["deltaX"], 0);
    const auto right =
        InputEventsOf(WM_MOUSEHWHEEL, static_cast<WPARAM>(0xFF88) << 16, Point(5, 6), state);
    EXPECT_EQ(right[0].params["deltaX"], -120);
}

// Keys carry the modifiers held before them and their names; a character in two halves comes
// as one; other messages are no input.
TEST(WindowsInputTest, KeysCarryTheirModifiersAndCharactersComeWhole) {
    InputState state;
    InputEventsOf(WM_KEYDOWN, 0x11, 0, state);  // control down
    const auto enter = InputEventsOf(WM_KEYDOWN, 0x0D, 0, state);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].params["type"], "rawKeyDown");
    EXPECT_EQ(enter[0].params["key"], "Enter");
    EXPECT_EQ(enter[0].params["windowsVirtualKeyCode"], 0x0D);
    EXPECT_EQ(enter[0].params["modifiers"], 2);
    const auto letter = InputEventsOf(WM_KEYUP, 'A', 0, state);
    EXPECT_EQ(letter[0].params["type"], "keyUp");
    EXPECT_EQ(letter[0].params["code"], "KeyA");
    InputEventsOf(WM_KEYUP, 0x11, 0, state);
    EXPECT_EQ(InputEventsOf(WM_KEYDOWN, 0x74, 0, state)[0].params["key"], "F5");

    EXPECT_TRUE(InputEventsOf(WM_CHAR, 0xD83D, 0, state).empty());
    const auto smile = InputEventsOf(WM_CHAR, 0xDE00, 0, state);
    ASSERT_EQ(smile.size(), 1u);
    EXPECT_EQ(smile[0].params["type"], "char");
    EXPECT_EQ(smile[0].params["text"], "\xF0\x9F\x98\x80");
    EXPECT_TRUE(InputEventsOf(WM_CHAR, 0xDE00, 0, state).empty()) << "a half without its first";
    EXPECT_TRUE(InputEventsOf(WM_SIZE, 0, 0, state).empty());
}

}  // namespace
}  // namespace haldor::chromium
