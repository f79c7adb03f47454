#include <gtest/gtest.h>

#include <string>

#include "platform/ui/menu_testing.h"
#include "platform/ui/menus.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

using MenusTest = UiTest;

std::u16string MenuItemText(HMENU menu, UINT item, UINT flags) {
    WCHAR buffer[32] = {};
    GetMenuStringW(menu, item, buffer, 32, flags);
    return buffer;
}

TEST_F(MenusTest, TreeOperations) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(file, MF_STRING, 32771, u"Open"));
    ASSERT_TRUE(AppendMenuW(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(file, MF_STRING | MF_GRAYED, 32772, u"Save"));
    ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"File"));
    ASSERT_TRUE(InsertMenuW(file, 32772, MF_BYCOMMAND, 32773, u"New"));  // before Save

    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 2), 32773u);
    EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(-1));  // the separator
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));   // a submenu
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), MF_POPUP | (4u << 8));

    // By command, items are found through the submenus.
    EXPECT_EQ(CheckMenuItem(bar, 32771, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(file, 32771, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(bar, 32772, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(file, 32772, MF_BYCOMMAND), 0u);
    EXPECT_EQ(CheckMenuItem(bar, 40000, MF_CHECKED), static_cast<DWORD>(-1));

    ASSERT_TRUE(ModifyMenuW(file, 0, MF_BYPOSITION, 32780, u"Open…"));
    EXPECT_EQ(MenuItemText(file, 32780, MF_BYCOMMAND), u"Open…");
    ASSERT_TRUE(RemoveMenu(file, 32773, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_FALSE(RemoveMenu(file, 32773, MF_BYCOMMAND));

    // Deleting the submenu's item destroys the submenu; the bar goes on.
    ASSERT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_FALSE(AppendMenuW(bar, MF_STRING, 1, u"x"));
}

TEST_F(MenusTest, TrackPopupMenuAnswersTheScriptedChoice) {
    HWND owner = CreateRecordingWindow();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 32790, u"Remove");
    ScriptMenuChoice(32790);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 32790);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);  // dismissed
    ScriptMenuChoice(32790);
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 0, 0, 0, owner, nullptr));
    PumpUntilIdle();
    auto commands = Journal::Get().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 32790u);
    DestroyMenu(popup);
    EXPECT_FALSE(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    DestroyWindow(owner);
}

// The check sees the live menu, and what it was tracked with, before the choice is answered.
TEST_F(MenusTest, AScriptedChoiceSeesTheMenuWhileItIsShown) {
    HWND owner = CreateRecordingWindow();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 7, u"Seven");
    int seen = 0;
    ScriptMenuChoiceSeen(7, [&](HMENU shown, UINT flags, POINT at, HWND shownOwner) {
        ++seen;
        EXPECT_EQ(shown, popup);
        EXPECT_EQ(flags, TPM_RETURNCMD | TPM_BOTTOMALIGN);
        EXPECT_EQ(at.x, 12);
        EXPECT_EQ(at.y, 34);
        EXPECT_EQ(shownOwner, owner);
        EXPECT_EQ(GetMenuItemID(shown, 0), 7u);
    });
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_BOTTOMALIGN, 12, 34, 0, owner, nullptr), 7);
    EXPECT_EQ(seen, 1);
    DestroyMenu(popup);
    DestroyWindow(owner);
}

}  // namespace
}  // namespace haldor::ui::testing
