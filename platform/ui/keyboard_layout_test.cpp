#include "platform/ui/keyboard_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"

namespace haldor::ui::testing {
namespace {

using KeyboardLayoutTest = UiTest;

// Keys held for one translation.
struct Held {
    bool shift = false;
    bool control = false;
    bool capsLock = false;
};

std::u16string Type(UINT virtualKey, Held held = {}, int* count = nullptr) {
    BYTE state[256] = {};
    state[VK_SHIFT] = held.shift ? 0x80 : 0;
    state[VK_CONTROL] = held.control ? 0x80 : 0;
    state[VK_CAPITAL] = held.capsLock ? 0x01 : 0;
    WCHAR buffer[16] = {};
    int typed = ToUnicodeEx(virtualKey, MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC), state, buffer,
                            16, 0, GetKeyboardLayout(0));
    if (count) {
        *count = typed;
    }
    return typed == 0 ? u"" : std::u16string(buffer, typed < 0 ? 1 : typed);
}

TEST_F(KeyboardLayoutTest, KeysTypeTheUsCharacters) {
    struct Case {
        UINT key;
        Held held;
        std::u16string typed;
    } cases[] = {
        {'A', {}, u"a"},
        {'A', {.shift = true}, u"A"},
        {'A', {.capsLock = true}, u"A"},
        {'A', {.shift = true, .capsLock = true}, u"a"},
        {'A', {.control = true}, u"\x01"},
        {'2', {}, u"2"},
        {'2', {.shift = true}, u"@"},
        {VK_OEM_2, {.shift = true}, u"?"},
        {VK_OEM_7, {.shift = true}, u"\""},  // only the unshifted quote is dead
        {VK_SPACE, {}, u" "},
        {VK_RETURN, {}, u"\r"},
        {VK_NUMPAD0 + 7, {}, u"7"},
        {VK_LEFT, {}, u""},
        {VK_F1, {}, u""},
        {VK_SHIFT, {.shift = true}, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Type(c.key, c.held), c.typed) << "key " << c.key;
    }
}

TEST_F(KeyboardLayoutTest, TheDeadQuoteAccentsTheNextKey) {
    int count = 0;
    EXPECT_EQ(Type(VK_OEM_7, {}, &count), u"'");
    EXPECT_EQ(count, -1);
    EXPECT_EQ(Type(VK_SHIFT, {.shift = true}, &count), u"");  // a modifier keeps it pending
    EXPECT_EQ(Type('E', {.shift = true}, &count), u"É");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Type('E'), u"e");  // used up

    Type(VK_OEM_7);
    EXPECT_EQ(Type(VK_SPACE), u"'");
    Type(VK_OEM_7);
    EXPECT_EQ(Type(VK_OEM_7, {}, &count), u"'");
    EXPECT_EQ(count, 1);
    Type(VK_OEM_7);
    EXPECT_EQ(Type('T', {}, &count), u"'t");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Type('T'), u"t");
}

TEST_F(KeyboardLayoutTest, AKeyUpOrTheKeepStateFlagLeavesThePendingAccent) {
    BYTE state[256] = {};
    WCHAR buffer[4];
    EXPECT_EQ(ToUnicode(VK_OEM_7, 0x28, state, buffer, 4, 0x4), -1);
    EXPECT_EQ(ToUnicode('A', 0x1E, state, buffer, 4, 0), 1);
    EXPECT_EQ(buffer[0], u'a');  // the first call did not leave the accent pending
    EXPECT_EQ(ToUnicode(VK_OEM_7, 0x28, state, buffer, 4, 0), -1);
    EXPECT_EQ(ToUnicode('A', 0x1E | 0x8000, state, buffer, 4, 0), 0);
    EXPECT_EQ(ToUnicode('A', 0x1E, state, buffer, 4, 0), 1);
    EXPECT_EQ(buffer[0], u'á');
    EXPECT_EQ(ToUnicode('A', 0x1E, nullptr, buffer, 4, 0), 0);
    EXPECT_EQ(ToUnicode('A', 0x1E, state, buffer, 0, 0), 0);
    EXPECT_EQ(ToUnicode(0x1234, 0, state, buffer, 4, 0), 0);
}

TEST_F(KeyboardLayoutTest, MapVirtualKeyGoesBetweenKeysScanCodesAndCharacters) {
    struct Case {
        UINT code;
        UINT type;
        UINT mapped;
    } cases[] = {
        {'A', MAPVK_VK_TO_VSC, 0x1E},
        {VK_ESCAPE, MAPVK_VK_TO_VSC, 0x01},
        {VK_RSHIFT, MAPVK_VK_TO_VSC, 0x36},
        {VK_LEFT, MAPVK_VK_TO_VSC, 0x4B},
        {0x1E, MAPVK_VSC_TO_VK, 'A'},
        {0x4B, MAPVK_VSC_TO_VK, VK_LEFT},
        {0x36, MAPVK_VSC_TO_VK, VK_SHIFT},
        {0x36, MAPVK_VSC_TO_VK_EX, VK_RSHIFT},
        {0x1D, MAPVK_VSC_TO_VK_EX, VK_LCONTROL},
        {'A', MAPVK_VK_TO_CHAR, 'A'},
        {'5', MAPVK_VK_TO_CHAR, '5'},
        {VK_OEM_2, MAPVK_VK_TO_CHAR, '/'},
        {VK_OEM_7, MAPVK_VK_TO_CHAR, 0x80000000u | '\''},
        {VK_F1, MAPVK_VK_TO_CHAR, 0},
        {0x7F, MAPVK_VSC_TO_VK, 0},
        {'A', 9, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapVirtualKeyW(c.code, c.type), c.mapped) << c.code << " type " << c.type;
    }
}

TEST_F(KeyboardLayoutTest, TranslateMessagePostsADeadCharThenTheAccentedCharacter) {
    HWND hwnd = CreateRecordingWindow();
    SetFocus(hwnd);
    InjectKey(VK_OEM_7, true);
    InjectKey(VK_OEM_7, false);
    InjectKey('O', true);
    InjectKey('O', false);
    PumpUntilIdle();
    EXPECT_EQ(Journal::Get().Of(WM_DEADCHAR), (std::vector<Received>{{hwnd, WM_DEADCHAR, u'\''}}));
    EXPECT_EQ(Journal::Get().Of(WM_CHAR), (std::vector<Received>{{hwnd, WM_CHAR, u'ó'}}));
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace haldor::ui::testing
